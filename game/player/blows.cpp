#include "game/player/blows.h"

#include <algorithm>

#include "engine/physics/physics.h"
#include "game/base/constants.h"
#include "game/enemies/enemy.h"
#include "game/player/dynamic_object.h"

namespace Quorral {

std::optional<Blow> BlowReader::read(const engine::Collision& c, double now) {
  using Ids = Constants::LayersIds;
  engine::Node& a = c.collider->node();
  engine::Node& b = c.otherNode();
  for (const engine::Node* n : {&a, &b})
    if (n->layer() == Ids::BULLET_ID || n->layer() == Ids::CHARACTER_ID) return std::nullopt;
  const float speed = glm::length(c.relativeVelocity);
  if (speed < IMPACT_SPEED) return std::nullopt;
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
  engine::Node* body = bodyA ? bodyA : bodyB;
  // A limp figure on still scenery is a body landing; anything else a blow.
  const bool onScenery = !c.rigidbody || !c.otherRigidbody;
  Enemy* figure = bodyA ? ea : eb;
  const bool landing = onScenery && figure && figure->Killed();
  if (landing && speed < LANDING_SPEED) return std::nullopt;
  if (lately(*body, !landing, now)) return std::nullopt;
  if (bodyA && bodyB && lately(*(body == bodyA ? bodyB : bodyA), !landing, now)) return std::nullopt;
  return Blow{landing, body, c.contacts.empty() ? body->position() : c.contacts.front().point, speed};
}

// Whether the body made a blow too lately to make another; if not, it has now, and keeps quiet for a
// while. A body that lands in the very step it strikes another still strikes it.
bool BlowReader::lately(engine::Node& body, bool blow, double now) {
  std::erase_if(quiet_, [now](const Quiet& q) { return !q.body.present() || now >= q.until; });
  for (const Quiet& q : quiet_)
    if (q.body.get() == &body && (q.blow || !blow || now > q.at)) return true;
  quiet_.push_back({&body, now, now + (blow ? IMPACT_GAP : LANDING_GAP), blow});
  return false;
}

}  // namespace Quorral
