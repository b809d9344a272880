// A developer's check that a frame's picture depends only on the frame. With QUORRAL_DRAW_CHECK=FILE
// a windowed run draws every frame a second time before showing it, with nothing changed in between,
// and compares the two: a frame that differs from its redraw depended on what the renderer first
// made while drawing it (a mesh uploaded mid-pass, a cache filled on first use), not on the scene
// alone. FILE gets a line per such frame (its number, as the trace counts them, and the pixels that
// differ) and a last line "frames F, unlike their redraw U"; the window shows the redraw.
// QUORRAL_DRAW_CHECK_SHOTS=DIR also writes both pictures of each such frame as DIR/frame_N.png and
// DIR/frame_N_redrawn.png.
#pragma once

#include <cstdio>
#include <glm/glm.hpp>
#include <memory>
#include <string>

namespace engine {
class Engine;
class Problems;
class Renderer;
}  // namespace engine

namespace app {

class DrawCheck {
public:
  // Null when QUORRAL_DRAW_CHECK is unset, or with the problem added when its file cannot be written.
  static std::unique_ptr<DrawCheck> fromEnvironment(engine::Problems& problems);
  ~DrawCheck();

  // After the renderer drew the frame, before it is shown: the context is current.
  void frameDrawn(engine::Engine& engine, engine::Renderer& renderer, glm::ivec2 drawable);

private:
  DrawCheck(std::FILE* out, std::string shots);
  std::FILE* out_;
  std::string shots_;  // empty: no pictures
  long long frames_ = 0, unlike_ = 0;
};

}  // namespace app
