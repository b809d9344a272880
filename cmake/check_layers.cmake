# Fails when a source file includes what its layer must not see:
#   Bullet only in engine/physics; GL only in engine/render and engine/platform; SDL only in engine/platform;
#   OpenAL only in engine/audio;
#   engine/ nothing of game/ or app/, game/ nothing of app/;
#   a game/ folder only the folders below it in the stack (so no two folders can include each other,
#   nor any round of them).
# Run: cmake -DROOT=<source tree> -P cmake/check_layers.cmake
if(NOT ROOT)
  message(FATAL_ERROR "check_layers: pass -DROOT=<source tree>")
endif()

set(bullet_pattern "^[ \t]*#[ \t]*include[ \t]*[<\"](bullet/|btBullet|BulletCollision/|BulletDynamics/|LinearMath/|bt[A-Z])")
set(gl_pattern "^[ \t]*#[ \t]*include[ \t]*[<\"](GLES[0-9]*/|GL/|EGL/|KHR/)")
set(sdl_pattern "^[ \t]*#[ \t]*include[ \t]*[<\"](SDL2/|SDL[_.])")
set(openal_pattern "^[ \t]*#[ \t]*include[ \t]*[<\"]AL/")
set(game_pattern "^[ \t]*#[ \t]*include[ \t]*[<\"]game/")
set(app_pattern "^[ \t]*#[ \t]*include[ \t]*[<\"]app/")

# library name, pattern, folders (relative to ROOT, comma-separated) allowed to use it
set(rules "Bullet|bullet_pattern|engine/physics"
          "GL|gl_pattern|engine/render,engine/platform"
          "SDL|sdl_pattern|engine/platform"
          "OpenAL|openal_pattern|engine/audio"
          "game/|game_pattern|game,app"
          "app/|app_pattern|app")

# The game's folders from the bottom up; folders on one step are side by side and see none of each other.
set(game_stack "base" "path" "enemies" "player" "camera bonus ui" "flow" "feedback" "sound" "content")

set(step 0)
foreach(names ${game_stack})
  string(REPLACE " " ";" names "${names}")
  foreach(folder ${names})
    set(step_of_${folder} ${step})
  endforeach()
  math(EXPR step "${step} + 1")
endforeach()
set(stack_text "")
foreach(names ${game_stack})
  if(names MATCHES " ")
    string(REPLACE " " ", " names "(${names})")
  endif()
  string(APPEND stack_text "${stack_text_joint}${names}")
  set(stack_text_joint " < ")
endforeach()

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
        string(REPLACE ";" ", " owners "${allowed}")
        string(APPEND problems "  ${file}: ${line} (only ${owners} may include ${library})\n")
      endif()
    endforeach()
  endforeach()

  # Within game/: the including folder must stand above the included one.
  if(NOT file MATCHES "^game/([^/]+)/")
    continue()
  endif()
  set(from ${CMAKE_MATCH_1})
  if(NOT DEFINED step_of_${from})
    string(APPEND problems "  ${file}: game/${from} has no place in the stack of game folders (${stack_text}, in cmake/check_layers.cmake)\n")
    continue()
  endif()
  foreach(line ${lines})
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*[<\"]game/([^/]+)/")
      continue()
    endif()
    set(to ${CMAKE_MATCH_1})
    if(to STREQUAL from)
      continue()
    endif()
    string(STRIP "${line}" line)
    if(NOT DEFINED step_of_${to})
      string(APPEND problems "  ${file}: ${line} (game/${to} has no place in the stack of game folders: ${stack_text})\n")
    elseif(NOT step_of_${to} LESS step_of_${from})
      string(APPEND problems "  ${file}: ${line} (game/${to} is not below game/${from} in the stack of game folders: ${stack_text})\n")
    endif()
  endforeach()
endforeach()
if(problems)
  message(FATAL_ERROR "a layer includes what it must not see:\n${problems}")
endif()
