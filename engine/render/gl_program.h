// GL programs of the renderer: the shader sources and a small program wrapper that caches uniform
// locations. Internal to engine/render; needs a current GL ES 3 context.
#pragma once

#include <GLES3/gl3.h>

#include <string>
#include <unordered_map>

namespace engine::gl {

// What the frames asked of GL since the renderer last read it: draw calls, and the binds that change
// what the next draw uses (program, vertex array, texture, framebuffer). The renderer drives GL from
// one thread, so one tally serves.
struct Counts {
  int drawCalls = 0;
  int stateChanges = 0;
};
inline Counts counts;

inline void drawArrays(GLenum mode, GLint first, GLsizei n) {
  ++counts.drawCalls;
  glDrawArrays(mode, first, n);
}
inline void drawElementsInstanced(GLenum mode, GLsizei n, GLenum type, const void* at, GLsizei instances) {
  ++counts.drawCalls;
  glDrawElementsInstanced(mode, n, type, at, instances);
}
inline void bindVertexArray(GLuint vao) {
  ++counts.stateChanges;
  glBindVertexArray(vao);
}
inline void bindTexture(GLenum target, GLuint texture) {
  ++counts.stateChanges;
  glBindTexture(target, texture);
}
inline void bindFramebuffer(GLenum target, GLuint fbo) {
  ++counts.stateChanges;
  glBindFramebuffer(target, fbo);
}

class Program {
public:
  Program() = default;
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Compiles and links; on failure prints the log naming `name` and leaves the program empty.
  bool build(const char* name, const std::string& vertex, const std::string& fragment);
  // build() in two halves: start() hands the sources to the driver without waiting for it, so that
  // other work can run while it compiles; finish() takes the result (waiting for it if need be).
  void start(const char* name, const std::string& vertex, const std::string& fragment);
  bool finish();
  bool ready() const { return id_ != 0; }
  void use() const {
    ++counts.stateChanges;
    glUseProgram(id_);
  }
  GLint uniform(const char* name);

private:
  GLuint id_ = 0;
  std::unordered_map<std::string, GLint> uniforms_;
  // Between start() and finish(): the name for messages, the shaders and the program being linked.
  const char* name_ = "";
  GLuint vertex_ = 0, fragment_ = 0, linking_ = 0;
};

// Shader sources, each opening with the version line and the shared constants (render_constants.h).
std::string litVertex(bool skinned, bool shadows);
// How the lit programs read the shadow map: not at all, with one filtered lookup (an edge a texel
// wide), or with four (an edge about three texels wide, free of the texels' steps).
enum class ShadowFilter { None, Hard, Soft };
std::string litFragment(ShadowFilter filter);
std::string depthVertex(bool skinned);
std::string depthFragment();
std::string skyVertex();
std::string skyFragment();
std::string quadVertex();
std::string quadFragment();
std::string lineVertex();
std::string lineFragment();
std::string overlayVertex(bool text);
std::string overlayFragment(bool text);
std::string screenVertex();  // a triangle over the whole screen at the far plane
std::string edgeSmoothFragment();
std::string stretchFragment();

}  // namespace engine::gl
