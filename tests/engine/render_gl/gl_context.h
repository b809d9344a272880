// A GL context for the render tests: OpenGL ES 3 on an offscreen EGL surface of a given size, with
// no display server (Mesa's surfaceless platform; llvmpipe where there is no GPU). Current from
// construction to destruction; error() says why it could not be made.
#pragma once

#include <glm/glm.hpp>
#include <string>

namespace render_gl_test {

class GlContext {
public:
  explicit GlContext(glm::ivec2 size);
  ~GlContext();
  GlContext(const GlContext&) = delete;
  GlContext& operator=(const GlContext&) = delete;

  bool ready() const { return error_.empty(); }
  const std::string& error() const { return error_; }

private:
  void* display_ = nullptr;
  void* surface_ = nullptr;
  void* context_ = nullptr;
  std::string error_;
};

}  // namespace render_gl_test
