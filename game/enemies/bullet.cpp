#include "game/enemies/bullet.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/physics.h"
#include "game/base/constants.h"
#include "game/enemies/player_side.h"

namespace Quorral {

namespace {
constexpr double LIFE_SECONDS = 4.0;
}

void Bullet::start() { scene().destroy(&node(), LIFE_SECONDS); }

void Bullet::onDestroy() { OnExpired.raise(); }

void Bullet::onContactBegin(const engine::Collision& collision) {
  if (stucked) return;
  engine::Node& other = collision.otherNode();
  if (other.layer() == Constants::LayersIds::CHARACTER_ID) {
    if (auto* prey = other.getComponentInParent<Prey>()) prey->Kill();
    scene().destroy(&node());
    OnHitCharacter.raise(&other);
  }
  ++collisionsCount;
  if (collisionsCount < allowableCollisionsCount) {
    if (!node().destroyPending()) OnBounced.raise(collisionsCount);
    return;
  }
  stucked = collided = true;
  if (collider.present()) collider->setMaterial(afterCollisionMaterial);
  node().setLayer(Constants::LayersIds::IGNORE_CHARACTERS_ID);
  const bool sticks = ((stuckLayers >> other.layer()) & 1u) != 0;
  if (sticks) stick(collision);
  OnHarmless.raise(&other, sticks);
}

void Bullet::stick(const engine::Collision& collision) {
  if (!rigidbody.present()) return;
  rigidbody->setCollisionDetection(engine::CollisionDetection::Continuous);
  const engine::ContactPoint& contact = collision.contacts.front();
  // Nose into the surface: the bullet's forward runs against the normal.
  glm::quat facing = node().rotation();
  if (glm::length(contact.normal) > 1e-6f) {
    const glm::vec3 into = -glm::normalize(contact.normal);
    const glm::vec3 up = std::abs(into.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    facing = glm::quatLookAtRH(into, up);
  }
  node().setPositionAndRotation(contact.point, facing);
  // A body that is on its way out (a removal volume took it this frame) cannot carry the bullet:
  // it stays where it struck instead.
  engine::RigidBody* carrier = collision.otherRigidbody;
  if (carrier && !carrier->destroyPending() && !carrier->node().destroyPending()) {
    joint = node().addComponent<engine::FixedJoint>();
    joint->setConnectedBody(carrier);
  } else {
    rigidbody->setKinematic(true);
  }
}

}  // namespace Quorral
