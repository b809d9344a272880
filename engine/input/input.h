// Input: the snapshot of one frame's player input, filled by the platform (SDL events) or, in headless
// runs, by a script, before the frame runs. The primary pointer is the first finger touching the
// screen, or the left mouse button. Positions are window pixels from the top-left.
//
//   auto& input = engine.system<engine::Input>();
//   input.set(engine::pointerPress({270, 480}));            // scripted: a press in the coming frame
//   if (input.pointerPressed()) aimAt(input.pointerPosition());
//
// The edges (pressed, released, keys pressed) belong to one frame: they are cleared at its end, so a
// snapshot set once does not press again in the next frame; held state and position stay.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/core/engine.h"

namespace engine {

// The game reads the first six; the rest serve tools (the level editor's shortcuts and fields).
enum class Key {
  Space, Backspace, Num1, Num2, F1, Escape,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Delete, Enter, Tab, Left, Right, Up, Down, Home, End, Insert, F2, F5,
  Shift, Ctrl, Alt,  // held with another key: "Ctrl+S"
  Count
};

struct PointerState {
  bool down = false;      // held now
  bool pressed = false;   // went down in this frame
  bool released = false;  // went up in this frame
  glm::vec2 position{0};  // pixels from the top-left
  int finger = -1;        // the touch's finger id; -1 for the mouse
};

struct InputSnapshot {
  PointerState pointer;
  std::array<bool, static_cast<std::size_t>(Key::Count)> keysPressed{};  // pressed in this frame
  std::array<bool, static_cast<std::size_t>(Key::Count)> keysHeld{};     // down now
  bool rightDown = false, middleDown = false;  // the mouse's other buttons, held
  float wheel = 0;                             // notches the wheel turned in this frame, + away from the user
  std::string typed;                           // text typed in this frame, UTF-8
  bool quitRequested = false;

  bool held(Key k) const { return keysHeld[static_cast<std::size_t>(k)]; }
  bool pressed(Key k) const { return keysPressed[static_cast<std::size_t>(k)]; }
};

class Input : public System {
public:
  explicit Input(Engine& engine) {
    engine.onPhase(Phase::FrameEnd, [this] { endOfFrame(); });
  }
  const InputSnapshot& snapshot() const { return snapshot_; }
  void set(const InputSnapshot& s) { snapshot_ = s; }
  void endOfFrame();

  bool pointerPressed() const { return snapshot_.pointer.pressed; }
  bool pointerReleased() const { return snapshot_.pointer.released; }
  bool pointerDown() const { return snapshot_.pointer.down; }
  glm::vec2 pointerPosition() const { return snapshot_.pointer.position; }
  // The press of this frame, if there is one: where it went down.
  std::optional<glm::vec2> pressThisFrame() const;
  bool keyPressed(Key k) const { return snapshot_.keysPressed[static_cast<std::size_t>(k)]; }

private:
  InputSnapshot snapshot_;
};

// Snapshots for scripted input (headless runs, tests).
InputSnapshot pointerPress(glm::vec2 at);    // went down here in this frame
InputSnapshot pointerHold(glm::vec2 at);     // still down
InputSnapshot pointerRelease(glm::vec2 at);  // went up here in this frame
InputSnapshot pointerTap(glm::vec2 at);      // down and up within the frame
InputSnapshot keyPress(Key key);

// Key names as scripts and docs write them: "Space", "Backspace", "1", "2", "F1", "Escape", "A" to "Z",
// "Delete", "Enter", "Tab", "Left", "Right", "Up", "Down", "Home", "End", "Insert", "F2", "F5", "Shift",
// "Ctrl", "Alt".
std::optional<Key> keyFromName(std::string_view name);
std::string_view keyName(Key key);

}  // namespace engine
