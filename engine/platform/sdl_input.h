// SdlInput: turns SDL events into the engine's per-frame input snapshot. The primary pointer is the
// first finger down, or the left mouse button (mouse events SDL makes up from touches are ignored);
// positions are drawable pixels from the top-left, so they match engine.screenSize() on high-DPI
// screens too.
//
//   input.beginFrame(); while (SDL_PollEvent(&e)) input.handle(e, window); auto snap = input.snapshot();
#pragma once

#include <SDL.h>

#include "engine/input/input.h"

namespace engine {

class SdlInput {
public:
  void beginFrame();  // clears this frame's edges, keeps what is held
  void handle(const SDL_Event& event, SDL_Window* window);
  const InputSnapshot& snapshot() const { return snapshot_; }

private:
  glm::vec2 toDrawable(SDL_Window* window, float x, float y) const;  // window points to drawable pixels
  void press(glm::vec2 at, int finger);
  void release(glm::vec2 at);

  InputSnapshot snapshot_;
  bool mouseHeld_ = false;
};

}  // namespace engine
