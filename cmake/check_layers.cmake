# Fails when a source file includes a third-party header its layer must not see:
#   Bullet only in engine/physics; GL only in engine/render and engine/platform; SDL only in engine/platform;
#   OpenAL only in engine/audio.
# Run: cmake -DROOT=<source tree> -P cmake/check_layers.cmake
if(NOT ROOT)
  message(FATAL_ERROR "check_layers: pass -DROOT=<source tree>")
endif()

set(bullet_pattern "^[ \t]*#[ \t]*include[ \t]*[<\"](bullet/|btBullet|BulletCollision/|BulletDynamics/|LinearMath/|bt[A-Z])")
set(gl_pattern "^[ \t]*#[ \t]*include[ \t]*[<\"](GLES[0-9]*/|GL/|EGL/|KHR/)")
set(sdl_pattern "^[ \t]*#[ \t]*include[ \t]*[<\"](SDL2/|SDL[_.])")
set(openal_pattern "^[ \t]*#[ \t]*include[ \t]*[<\"]AL/")

# library name, pattern, folders (relative to ROOT, comma-separated) allowed to use it
set(rules "Bullet|bullet_pattern|engine/physics"
          "GL|gl_pattern|engine/render,engine/platform"
          "SDL|sdl_pattern|engine/platform"
          "OpenAL|openal_pattern|engine/audio")

file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/engine/*.h ${ROOT}/engine/*.cpp ${ROOT}/game/*.h ${ROOT}/game/*.cpp
     ${ROOT}/app/*.h ${ROOT}/app/*.cpp)
set(problems "")
foreach(file ${files})
  file(STRINGS ${ROOT}/${file} lines REGEX "^[ \t]*#[ \t]*include")
  foreach(rule ${rules})
    string(REPLACE "|" ";" parts "${rule}")
    string(REPLACE "," ";" parts "${parts}")
    list(GET parts 0 library)
    list(GET parts 1 pattern_var)
    list(SUBLIST parts 2 -1 allowed)
    set(permitted FALSE)
    foreach(folder ${allowed})
      string(FIND "${file}" "${folder}/" at)
      if(at EQUAL 0)
        set(permitted TRUE)
      endif()
    endforeach()
    if(permitted)
      continue()
    endif()
    foreach(line ${lines})
      if(line MATCHES "${${pattern_var}}")
        string(STRIP "${line}" line)
        string(APPEND problems "  ${file}: ${line} (${library} belongs to ${allowed})\n")
      endif()
    endforeach()
  endforeach()
endforeach()
if(problems)
  message(FATAL_ERROR "a layer includes a library it must not see:\n${problems}")
endif()
