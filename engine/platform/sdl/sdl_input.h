// SdlInput: hands SDL's events to the PointerTracker that makes the per-frame input snapshot. Mouse
// events SDL makes up from touches are ignored; positions are drawable pixels from the top-left, so
// they match engine.screenSize() on high-DPI screens too.
//
//   input.beginFrame(); while (SDL_PollEvent(&e)) input.handle(e, window); auto snap = input.snapshot();
#pragma once

#include <SDL.h>

#include "engine/input/pointer_tracker.h"

namespace engine {

class SdlInput {
public:
  void beginFrame() { tracker_.beginFrame(); }
  void handle(const SDL_Event& event, SDL_Window* window);
  const InputSnapshot& snapshot() const { return tracker_.snapshot(); }

private:
  PointerTracker tracker_;
};

}  // namespace engine
