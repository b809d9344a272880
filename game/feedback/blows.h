// What a physics contact means to someone who watches play: a blow between bodies, or a limp figure
// landing on still scenery, with the body it is about, how hard and where. Contacts that concern no
// thrown or struck body (the parts of one figure, a bullet, the hero) mean nothing.
//
//   if (auto blow = readBlow(collision)) audio.play(blow->landing ? "body_land" : "impact", ...);
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/core.h"

namespace engine {
struct Collision;
}

namespace Quorral {

class Enemy;

struct Blow {
  engine::Node* body = nullptr;   // the enemy's figure or the prop it is about
  engine::Node* other = nullptr;  // the other body's, when two met
  Enemy* figure = nullptr;        // when `body` is an enemy's
  bool landing = false;           // a limp figure on still scenery
  float speed = 0;                // metres per second
  glm::vec3 at{0};                // the first contact point
};

// Nullopt for a contact slower than `slowest` or one that means nothing.
std::optional<Blow> readBlow(const engine::Collision& collision, float slowest);

// The bodies answered lately, so that a figure whose every bone meets the ground is answered once.
class RecentBodies {
public:
  // Whether `body` was answered less than its gap ago; if not, it is now, and stays so for `gap` seconds.
  bool lately(engine::Node& body, double now, float gap);

private:
  std::vector<std::pair<engine::Ref<engine::Node>, double>> until_;
};

}  // namespace Quorral
