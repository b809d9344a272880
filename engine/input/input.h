// Input: the snapshot of one frame's player input, filled by the platform (SDL events) or, in headless
// runs, by a script, before the frame runs. The primary pointer is the first finger touching the
// screen, or the left mouse button. Positions are window pixels from the top-left.
#pragma once

#include <array>
#include <glm/glm.hpp>

#include "engine/core/engine.h"

namespace engine {

enum class Key { Space, Backspace, Num1, Num2, F1, Escape, Count };

struct PointerState {
  bool down = false;      // held now
  bool pressed = false;   // went down in this frame
  bool released = false;  // went up in this frame
  glm::vec2 position{0};  // pixels from the top-left
};

struct InputSnapshot {
  PointerState pointer;
  std::array<bool, static_cast<std::size_t>(Key::Count)> keysPressed{};  // pressed in this frame
  bool quitRequested = false;
};

class Input : public System {
public:
  explicit Input(Engine&) {}
  const InputSnapshot& snapshot() const { return snapshot_; }
  void set(const InputSnapshot& s) { snapshot_ = s; }

  bool pointerPressed() const { return snapshot_.pointer.pressed; }
  bool pointerReleased() const { return snapshot_.pointer.released; }
  bool pointerDown() const { return snapshot_.pointer.down; }
  glm::vec2 pointerPosition() const { return snapshot_.pointer.position; }
  bool keyPressed(Key k) const { return snapshot_.keysPressed[static_cast<std::size_t>(k)]; }

private:
  InputSnapshot snapshot_;
};

}  // namespace engine
