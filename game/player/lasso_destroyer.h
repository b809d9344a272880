// LassoDestroyer: a trigger that travels with the body the lasso holds and knocks down every enemy it
// sweeps through. Its collider is enabled exactly while a body is held (Set with a body).
#pragma once

#include "engine/core/core.h"

namespace engine {
class Collider;
class RigidBody;
}  // namespace engine

namespace Quorral {

class Enemy;

class LassoDestroyer : public engine::Component {
public:
  engine::Ref<engine::Collider> collider;  // its own trigger volume (scene setting)

  // Stores the held body and arms the trigger exactly when there is one.
  void Set(engine::RigidBody* body);

  engine::RigidBody* Rigidbody() const { return rigidbody.get(); }
  Quorral::Enemy* LastEnemy() const { return enemy.get(); }

  void onTriggerBegin(engine::Collider& other) override;

private:
  engine::Ref<engine::RigidBody> rigidbody;
  engine::Ref<Quorral::Enemy> enemy;
};

}  // namespace Quorral
