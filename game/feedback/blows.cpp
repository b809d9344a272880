#include "game/feedback/blows.h"

#include "engine/physics/physics.h"
#include "game/enemies/enemy.h"
#include "game/base/constants.h"
#include "game/player/dynamic_object.h"

namespace Quorral {

std::optional<Blow> readBlow(const engine::Collision& c, float slowest) {
  using Ids = Constants::LayersIds;
  engine::Node& a = c.collider->node();
  engine::Node& b = c.otherNode();
  for (const engine::Node* n : {&a, &b})
    if (n->layer() == Ids::BULLET_ID || n->layer() == Ids::CHARACTER_ID) return std::nullopt;
  const float speed = glm::length(c.relativeVelocity);
  if (speed < slowest) return std::nullopt;
  Enemy* ea = a.getComponentInParent<Enemy>();
  Enemy* eb = b.getComponentInParent<Enemy>();
  if (ea && ea == eb) return std::nullopt;
  auto bodyOf = [](engine::Node& n, Enemy* e) -> engine::Node* {
    if (e) return &e->node();
    if (auto* prop = n.getComponentInParent<DynamicObject>()) return &prop->node();
    return nullptr;
  };
  engine::Node* bodyA = c.rigidbody ? bodyOf(a, ea) : nullptr;
  engine::Node* bodyB = c.otherRigidbody ? bodyOf(b, eb) : nullptr;
  if (!bodyA && !bodyB) return std::nullopt;  // nothing the player threw or struck
  Blow blow;
  blow.body = bodyA ? bodyA : bodyB;
  blow.other = bodyA && bodyB ? bodyB : nullptr;
  blow.figure = bodyA ? ea : eb;
  // A limp figure on still scenery is a body landing; anything else a blow.
  blow.landing = (!c.rigidbody || !c.otherRigidbody) && blow.figure && blow.figure->Killed();
  blow.speed = speed;
  blow.at = c.contacts.empty() ? blow.body->position() : c.contacts.front().point;
  return blow;
}

bool RecentBodies::lately(engine::Node& body, double now, float gap) {
  std::erase_if(until_, [now](const auto& e) { return !e.first.present() || now >= e.second; });
  for (const auto& e : until_)
    if (e.first.get() == &body) return true;
  until_.push_back({&body, now + gap});
  return false;
}

}  // namespace Quorral
