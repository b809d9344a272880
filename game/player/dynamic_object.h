// DynamicObject: a loose prop the lasso can catch and hurl. While it is held its collider is a
// trigger, and every enemy it touches is knocked down, pushed along the prop's motion.
#pragma once

#include "engine/core/core.h"
#include "game/enemies/player_side.h"

namespace engine {
class Collider;
class RigidBody;
}  // namespace engine

namespace Quorral {

class Enemy;

class DynamicObject : public LooseProp {
public:
  engine::RigidBody* Rigidbody() const { return rigidbody.get(); }
  Quorral::Enemy* LastEnemy() const { return enemy.get(); }

  void start() override;  // finds the rigid body on its own node
  void onTriggerBegin(engine::Collider& other) override;

private:
  engine::Ref<engine::RigidBody> rigidbody;
  engine::Ref<Quorral::Enemy> enemy;
};

}  // namespace Quorral
