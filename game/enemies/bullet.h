// Bullet: a gunner's shot. It kills the character it touches and vanishes; it bounces off other things
// until its allowableCollisionsCount-th contact, which leaves it harmless (off the bullet layer, on a
// dead material) and, on a stuckLayers surface, fixed at the contact point (riding on the body it hit,
// if that body moves). Every bullet removes itself 4 s after it starts, stuck or not.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>

#include "engine/core/core.h"
#include "engine/physics/physics_material.h"

namespace engine {
class Collider;
class FixedJoint;
class RigidBody;
}  // namespace engine

namespace Quorral {

class Bullet : public engine::Component {
public:
  // Scene settings.
  int allowableCollisionsCount = 3;  // the contact at which the bullet turns harmless
  engine::Ref<engine::RigidBody> rigidbody;
  engine::Ref<engine::Collider> collider;
  engine::PhysicsMaterial afterCollisionMaterial;
  std::uint32_t reboundLayers = 0;  // layer mask; kept with the bullet's tuning, read by nothing
  std::uint32_t stuckLayers = 0;    // layer mask: surfaces a harmless bullet sticks to

  engine::RigidBody* Rigidbody() const { return rigidbody.get(); }

  // For the trace: a strike on the character's layer, each counted contact that leaves it flying, the contact that made it harmless
  // (what it struck, and whether it stuck there), and its end of life.
  engine::NamedEvent<"Bullet.HitCharacter", engine::Node*> OnHitCharacter;  // the node it struck on the character's layer
  engine::NamedEvent<"Bullet.Bounced", int> OnBounced;
  engine::NamedEvent<"Bullet.Harmless", engine::Node*, bool> OnHarmless;
  static constexpr std::string_view STUCK_RECORD = "Bullet.Stuck";  // OnHarmless of one that stuck
  engine::NamedEvent<"Bullet.Expired"> OnExpired;

  bool Stucked() const { return stucked; }
  bool Collided() const { return collided; }
  int CollisionsCount() const { return collisionsCount; }
  engine::FixedJoint* StuckJoint() const { return joint.get(); }

  void start() override;
  void onContactBegin(const engine::Collision& collision) override;
  void onDestroy() override;

private:
  void stick(const engine::Collision& collision);

  engine::Ref<engine::FixedJoint> joint;
  bool stucked = false;
  bool collided = false;
  int collisionsCount = 0;
};

}  // namespace Quorral
