// Autoplay: a bot that plays as a player would. Each frame it is shown a Sight (what the screen shows:
// living enemies, loose props, bombs, the bonus target, whether a body swings overhead, which buttons are
// up) and answers with the input of that frame, through the same snapshot a finger fills. It never
// calls game code. Its choices draw on one seeded random source, so a run with a seed is reproducible.
//
//   app::Autoplay bot(seed);
//   snapshot = bot.decide(app::look(engine), screenSize);
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/input/input.h"

namespace engine {
class Engine;
}

namespace app {

struct SeenThing {
  enum class Kind { Enemy, Prop, Bomb, BonusTarget };
  Kind kind = Kind::Enemy;
  glm::vec2 screen{0};  // pixels from the top-left
  glm::vec3 world{0};   // where it stands (what the picture shows of depth)
  float distance = 0;   // from the character, on the ground
  bool threat = false;  // shows a warning or is closing in
  bool boss = false;    // the big one with the bar: the loop cannot hold it, bodies hurled at it can
};

struct Sight {
  bool playing = false;   // a character is on screen and alive
  glm::vec3 character{0};
  float reach = 0;        // how far the loop in the air is flying, 0 when none is
  bool holding = false;   // a body swings overhead, waiting for a direction
  bool lassoOut = false;  // the loop is in the air
  std::vector<SeenThing> things;
  // Buttons shown and taking taps, by name, with their centres in pixels.
  std::vector<std::pair<std::string, glm::vec2>> buttons;
};

// What the screen shows this frame.
Sight look(engine::Engine& engine);

class Autoplay {
public:
  explicit Autoplay(std::uint64_t seed);

  // The input of the coming frame.
  engine::InputSnapshot decide(const Sight& sight, double seconds);

  int presses() const { return presses_; }

private:
  std::optional<glm::vec2> chooseCatch(const Sight& sight);
  std::optional<glm::vec2> chooseHurl(const Sight& sight);
  float jitter(float amplitude);
  engine::InputSnapshot pressAt(glm::vec2 at, double seconds);

  std::mt19937_64 random_;
  double readyAt_ = 0;                 // a player needs a moment between two actions
  std::optional<double> buttonSince_;  // when the buttons now shown came up
  float reach_ = 0;                    // the longest throw seen so far, metres
  std::optional<glm::vec2> release_;  // a tap is a press, then a release the next frame
  int presses_ = 0;
};

}  // namespace app
