/*
 * A real Engine runs frames while a Watcher component notes, on each update, what Input tells game
 * code. The test hands Input a snapshot before a frame, and the edges must be gone by the next one
 * though nothing new was set. Key names are checked apart from this, by turning each key into its
 * name and back.
 */
#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/input/input.h"

namespace {

using namespace engine;

// What game code sees during update(), frame by frame.
class Watcher : public Component {
public:
  std::vector<std::string> seen;
  void update() override {
    const Input& in = engine().system<Input>();
    std::string s = in.pointerDown() ? "down" : "up";
    // The cast drops the fraction, so 120.0 is written as 120 and the strings compare exactly.
    if (auto p = in.pressThisFrame()) s += " pressed@" + std::to_string(static_cast<int>(p->x));
    if (in.pointerReleased()) s += " released";
    if (in.keyPressed(Key::Space)) s += " space";
    seen.push_back(s);
  }
};

TEST(Input, EdgesLastOneFrameWhileHeldStateAndPositionStay) {
  Engine engine;
  auto& input = engine.system<Input>();
  auto* w = engine.scene().createNode("W")->addComponent<Watcher>();
  InputSnapshot press = pointerPress({120, 300});
  press.keysPressed[static_cast<std::size_t>(Key::Space)] = true;
  input.set(press);
  engine.frame(1.0 / 60);
  engine.frame(1.0 / 60);  // nobody set a new snapshot: the press must not repeat
  input.set(pointerRelease({120, 300}));
  engine.frame(1.0 / 60);
  engine.frame(1.0 / 60);
  EXPECT_EQ(w->seen, (std::vector<std::string>{"down pressed@120 space", "down", "up released", "up"}));
  EXPECT_EQ(input.pointerPosition(), glm::vec2(120, 300));
}

TEST(Input, KeyNamesRoundTrip) {
  // Two keys sharing one name would fail here, as the name can lead back to only one of them.
  for (int i = 0; i < static_cast<int>(Key::Count); ++i) {
    const Key k = static_cast<Key>(i);
    EXPECT_EQ(keyFromName(keyName(k)), k) << keyName(k);
  }
  EXPECT_EQ(keyFromName("1"), Key::Num1);
  EXPECT_EQ(keyFromName("space"), std::nullopt);  // names are exact, as the scripts write them
}

}  // namespace
