// Blows: what a physics contact is to the player's eye and ear: a limp figure landing on still
// scenery, or a blow between bodies (a hurled figure or prop striking another, a body striking a
// wall), each body's once a short gap however many contacts it makes (a landing lets a blow of its
// own step through: a body hurled low strikes and lands at once). The parts of one figure
// against each other are no blow, nor what bullets (they have their own bounce) and the hero touch.
// The sounds and the dust and sparks read the same blows.
//
//   BlowReader blows;
//   if (auto b = blows.read(collision, time().time)) b->landing ? dust(b->at) : sparks(b->at);
#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <vector>

#include "engine/core/core.h"

namespace engine {
struct Collision;
}

namespace Quorral {

struct Blow {
  bool landing = false;
  engine::Node* body = nullptr;  // the figure or prop it is put down to
  glm::vec3 at{0};               // where the bodies met
  float speed = 0;               // metres per second between them
};

class BlowReader {
public:
  static constexpr float IMPACT_SPEED = 2.5f;   // metres per second: slower contacts are no blow
  static constexpr float LANDING_SPEED = 4;     // and a limp body landing slower than this is none
  static constexpr float IMPACT_GAP = 0.12f;    // seconds of game time between two blows of one body
  static constexpr float LANDING_GAP = 0.5f;    // and between two landings of one limp body

  // The blow the contact is at game time `now`, or nullopt.
  std::optional<Blow> read(const engine::Collision& c, double now);

private:
  bool lately(engine::Node& body, bool blow, double now);
  struct Quiet {
    engine::Ref<engine::Node> body;
    double at, until;  // the game time of its blow or landing, and when it may make another
    bool blow;         // a blow; a landing lets a blow of its own step through
  };
  std::vector<Quiet> quiet_;
};

}  // namespace Quorral
