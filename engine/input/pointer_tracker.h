// PointerTracker: turns a platform's raw pointer, touch and key events into the engine's per-frame
// input snapshot, so every platform (SDL, the browser) gives the game the same pointer. The primary
// pointer is the first finger down, or the left mouse button while no finger holds it; other fingers
// are ignored. A press and its release within one frame make a tap: the snapshot then carries both
// edges, so a press always acts in the frame it began.
//
//   tracker.beginFrame();                       // before the frame's events
//   tracker.fingerDown(id, at); ...             // as the platform reports them, in pixels
//   engine.system<Input>().set(tracker.snapshot());
#pragma once

#include <glm/glm.hpp>

#include "engine/input/input.h"

namespace engine {

class PointerTracker {
public:
  void beginFrame();  // clears the last frame's edges, keeps what is held

  void mouseDown(glm::vec2 at);  // the left button
  void mouseUp(glm::vec2 at);
  void mouseMove(glm::vec2 at);  // shows where the mouse is, held or not, unless a finger holds the pointer
  void fingerDown(int finger, glm::vec2 at);
  void fingerMove(int finger, glm::vec2 at);
  void fingerUp(int finger, glm::vec2 at);
  void fingerCancel(int finger);  // the system took the touch away: the pointer lets go without a tap
  void key(Key key);              // pressed (not repeated) in this frame
  void keyDown(Key key, bool repeated);  // goes down (pressed unless a repeat); held until keyUp
  void keyUp(Key key);
  void otherButton(bool right, bool down);  // the mouse's right (else middle) button
  void wheel(float notches);
  void text(const std::string& typed);
  void quit();

  const InputSnapshot& snapshot() const { return snapshot_; }

private:
  void press(glm::vec2 at, int finger);
  void release(glm::vec2 at);
  bool heldByFinger(int finger) const { return snapshot_.pointer.down && snapshot_.pointer.finger == finger; }

  InputSnapshot snapshot_;
  bool mouseHeld_ = false;
};

}  // namespace engine
