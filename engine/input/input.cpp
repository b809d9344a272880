#include "engine/input/input.h"

namespace engine {

namespace {
constexpr std::array<std::string_view, static_cast<std::size_t>(Key::Count)> kKeyNames{
    "Space", "Backspace", "1",     "2",    "F1",    "Escape", "A",    "B",      "C",  "D",  "E",  "F",
    "G",     "H",         "I",     "J",    "K",     "L",      "M",    "N",      "O",  "P",  "Q",  "R",
    "S",     "T",         "U",     "V",    "W",     "X",      "Y",    "Z",      "Delete", "Enter", "Tab", "Left",
    "Right", "Up",        "Down",  "Home", "End",   "Insert", "F2",   "F5",     "Shift", "Ctrl", "Alt"};
}  // namespace

void Input::endOfFrame() {
  snapshot_.pointer.pressed = false;
  snapshot_.pointer.released = false;
  snapshot_.keysPressed.fill(false);
  snapshot_.wheel = 0;
  snapshot_.typed.clear();
}

std::optional<glm::vec2> Input::pressThisFrame() const {
  if (!snapshot_.pointer.pressed) return std::nullopt;
  return snapshot_.pointer.position;
}

InputSnapshot pointerPress(glm::vec2 at) {
  InputSnapshot s;
  s.pointer = {.down = true, .pressed = true, .position = at};
  return s;
}

InputSnapshot pointerHold(glm::vec2 at) {
  InputSnapshot s;
  s.pointer = {.down = true, .position = at};
  return s;
}

InputSnapshot pointerRelease(glm::vec2 at) {
  InputSnapshot s;
  s.pointer = {.released = true, .position = at};
  return s;
}

InputSnapshot pointerTap(glm::vec2 at) {
  InputSnapshot s;
  s.pointer = {.pressed = true, .released = true, .position = at};
  return s;
}

InputSnapshot keyPress(Key key) {
  InputSnapshot s;
  s.keysPressed[static_cast<std::size_t>(key)] = true;
  return s;
}

std::optional<Key> keyFromName(std::string_view name) {
  for (std::size_t i = 0; i < kKeyNames.size(); ++i)
    if (kKeyNames[i] == name) return static_cast<Key>(i);
  return std::nullopt;
}

std::string_view keyName(Key key) { return kKeyNames[static_cast<std::size_t>(key)]; }

}  // namespace engine
