// Autoplay: a bot that plays as a player would. Each frame it is shown a Sight (what the screen shows:
// living enemies, loose props, bombs, the bonus target, whether a body swings overhead, which buttons are
// up) and answers with the input of that frame, through the same snapshot a finger fills. It never
// calls game code. Its choices draw on one seeded random source, so a run with a seed is reproducible.
//
//   app::Autoplay bot(seed);                          // quick and sure: proves a level can be won
//   app::Autoplay person(seed, app::PlayStyle::human());  // a competent player's pace and hand
//   snapshot = bot.decide(app::look(engine), seconds);
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>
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
  bool gunner = false;  // holds a gun (a boss is not one)
  int hits = 0;         // a boss's bar: the hits it shows taken
  bool bonus = false;   // the bonus game's enemy on its pillar: to be caught and hurled at the target, not knocked down
  const void* id = nullptr;  // which one it is, frame to frame, as an eye follows a figure
};

struct Sight {
  glm::vec2 screen{0};    // its size in pixels (0 when not known): a press lands on it, whatever the aim
  bool playing = false;   // a character is on screen and alive
  glm::vec3 character{0};
  float reach = 0;        // how far the loop in the air is flying, 0 when none is
  bool holding = false;   // a body swings overhead, waiting for a direction
  bool lassoOut = false;  // the loop is in the air
  std::vector<SeenThing> things;
  // Buttons shown and taking taps, by name, with their centres in pixels.
  std::vector<std::pair<std::string, glm::vec2>> buttons;
  // Where every button shown takes taps (the vibration switch and restart too): a press there throws
  // nothing. Pixels from the top-left, lowest then highest corner.
  std::vector<std::pair<glm::vec2, glm::vec2>> buttonAreas;
  // The game window's restart, while it is shown: how a player gives up a level that goes nowhere.
  std::optional<glm::vec2> giveUp;
};

// What the screen shows this frame.
Sight look(engine::Engine& engine);

// How the bot's hand and eye work. The default is quicker and surer than a person; human() plays at
// the pace of a competent player, so a level's length can be judged by it.
struct PlayStyle {
  double pressGap = 0.35;       // seconds from a press to the next, give or take pressGapSpread
  double pressGapSpread = 0.1;
  double reaction = 0;          // seconds before a thing just on screen, a warning just up or a body just
                                // swinging is acted on
  float aimScatter = 0;         // pixels: the spread of a press around its mark
  float wrongPick = 0;          // the chance a press goes to another choice than the best
  bool hurlAtThreat = false;    // a held body goes first at a gunner whose warning is up
  bool gunnersFirst = false;    // a gunner in reach is caught before it warns: it will fire

  static PlayStyle human();
};

class Autoplay {
public:
  explicit Autoplay(std::uint64_t seed, PlayStyle style = {});

  // The input of the coming frame.
  engine::InputSnapshot decide(const Sight& sight, double seconds);

  int presses() const { return presses_; }

private:
  std::optional<glm::vec2> chooseCatch(const Sight& sight, double seconds);
  std::optional<glm::vec2> chooseHurl(const Sight& sight, double seconds);
  void keepTrack(const Sight& sight, double seconds);
  bool noticed(const SeenThing& thing, double seconds) const;
  bool threatNoticed(const SeenThing& thing, double seconds) const;
  const SeenThing* maybeWrong(const SeenThing* best, const std::vector<const SeenThing*>& choices);
  glm::vec2 scatter(glm::vec2 at);
  float jitter(float amplitude);
  engine::InputSnapshot pressAt(glm::vec2 at, const Sight& sight, double seconds);
  bool nothingChanged(const Sight& sight, double seconds);

  PlayStyle style_;
  std::mt19937_64 random_;
  std::unordered_map<const void*, double> seenSince_;    // the things on screen, since when
  std::unordered_map<const void*, double> threatSince_;  // the threats among them, since when
  bool wasHolding_ = false;
  double readyAt_ = 0;                 // a player needs a moment between two actions
  std::optional<double> buttonSince_;  // when the buttons now shown came up
  float reach_ = 0;                    // the longest throw seen so far, metres
  std::optional<glm::vec2> release_;  // a tap is a press, then a release the next frame
  int presses_ = 0;
  // What tells a player the level goes on: where the character stands, the enemies in view, a boss's bar.
  struct Progress {
    glm::vec3 character{0};
    int enemies = 0, hits = 0;
  };
  Progress lastProgress_;
  std::optional<double> stillSince_;  // when the last change was seen
};

}  // namespace app
