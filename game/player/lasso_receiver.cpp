#include "game/player/lasso_receiver.h"

#include "engine/physics/physics.h"

namespace Quorral {

std::vector<LassoReceiver::Met> LassoReceiver::Sweep(const glm::vec3& from, const glm::vec3& to) {
  std::vector<Met> met;
  if (!active) return met;
  // Solid colliders only: a held body's collider is a trigger, and so are the lasso's own volumes.
  auto hits = engine().system<engine::PhysicsWorld>().sphereCastAll(from, to, radius, availableLayers,
                                                                     engine::QueryTriggers::Ignore);
  for (auto& h : hits) met.push_back({h.collider, h.centre});
  return met;
}

void LassoReceiver::Report(engine::Collider& collider) {
  if (!active) return;
  if (((availableLayers >> collider.node().layer()) & 1u) == 0) return;
  OnEnter.raise(collider);
}

}  // namespace Quorral
