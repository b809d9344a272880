#include "engine/input/pointer_tracker.h"

namespace engine {

void PointerTracker::beginFrame() {
  snapshot_.pointer.pressed = false;
  snapshot_.pointer.released = false;
  snapshot_.keysPressed.fill(false);
  snapshot_.wheel = 0;
  snapshot_.typed.clear();
}

void PointerTracker::press(glm::vec2 at, int finger) {
  PointerState& p = snapshot_.pointer;
  p.down = true;
  p.pressed = true;
  p.position = at;
  p.finger = finger;
}

void PointerTracker::release(glm::vec2 at) {
  PointerState& p = snapshot_.pointer;
  p.down = false;
  p.released = true;
  p.position = at;
}

void PointerTracker::mouseDown(glm::vec2 at) {
  if (snapshot_.pointer.down) return;
  mouseHeld_ = true;
  press(at, -1);
}

void PointerTracker::mouseUp(glm::vec2 at) {
  if (!mouseHeld_) return;
  mouseHeld_ = false;
  release(at);
}

void PointerTracker::mouseMove(glm::vec2 at) {
  const PointerState& p = snapshot_.pointer;
  if (p.down && p.finger >= 0) return;
  snapshot_.pointer.position = at;
}

void PointerTracker::fingerDown(int finger, glm::vec2 at) {
  if (snapshot_.pointer.down) return;  // a second finger is not the primary pointer
  press(at, finger);
}

void PointerTracker::fingerMove(int finger, glm::vec2 at) {
  if (heldByFinger(finger)) snapshot_.pointer.position = at;
}

void PointerTracker::fingerUp(int finger, glm::vec2 at) {
  if (heldByFinger(finger)) release(at);
}

void PointerTracker::fingerCancel(int finger) {
  if (heldByFinger(finger)) snapshot_.pointer.down = false;
}

void PointerTracker::key(Key k) { snapshot_.keysPressed[static_cast<std::size_t>(k)] = true; }

void PointerTracker::keyDown(Key k, bool repeated) {
  if (!repeated) key(k);
  snapshot_.keysHeld[static_cast<std::size_t>(k)] = true;
}

void PointerTracker::keyUp(Key k) { snapshot_.keysHeld[static_cast<std::size_t>(k)] = false; }

void PointerTracker::otherButton(bool right, bool down) { (right ? snapshot_.rightDown : snapshot_.middleDown) = down; }

void PointerTracker::wheel(float notches) { snapshot_.wheel += notches; }

void PointerTracker::text(const std::string& typed) { snapshot_.typed += typed; }

void PointerTracker::quit() { snapshot_.quitRequested = true; }

}  // namespace engine
