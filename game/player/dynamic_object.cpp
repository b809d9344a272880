#include "game/player/dynamic_object.h"

#include "engine/physics/physics.h"
#include "game/enemies/enemy.h"
#include "game/enemies/knock_down.h"

namespace Quorral {

void DynamicObject::start() { rigidbody = getComponent<engine::RigidBody>(); }

void DynamicObject::onTriggerBegin(engine::Collider& other) {
  Enemy* struck = enemyOnEnemyLayer(other);
  if (!struck) return;
  enemy = struck;
  // A push of length 1: the prop's blow is its direction, not its speed.
  glm::vec3 velocity = rigidbody ? rigidbody->velocity() : glm::vec3(0);
  knockDown(*struck, unitOrZero(velocity), {KillCause::Kind::HeldProp, &node(), glm::length(velocity)});
}

}  // namespace Quorral
