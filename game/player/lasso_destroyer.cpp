#include "game/player/lasso_destroyer.h"

#include "engine/physics/physics.h"
#include "game/enemies/enemy.h"
#include "game/enemies/knock_down.h"

namespace Quorral {

namespace {
constexpr float kPushSpeed = 20.0f;  // world units per second given to the struck enemy's bones
}

void LassoDestroyer::Set(engine::RigidBody* body) {
  rigidbody = body;
  if (collider) collider->setEnabled(body != nullptr);
}

void LassoDestroyer::onTriggerBegin(engine::Collider& other) {
  Enemy* struck = enemyOnEnemyLayer(other);
  if (!struck) return;
  enemy = struck;
  // The swung body is the striker; the trigger only rides with it.
  engine::Node* swung = rigidbody ? &rigidbody->node() : nullptr;
  float speed = rigidbody ? glm::length(rigidbody->velocity()) : 0.0f;
  knockDown(*struck, unitOrZero(struck->node().position() - node().position()) * kPushSpeed,
            {KillCause::Kind::Swing, swung, speed});
}

}  // namespace Quorral
