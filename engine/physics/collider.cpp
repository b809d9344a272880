#include "engine/physics/collider.h"

#include <cassert>

#include "engine/core/node.h"
#include "engine/physics/physics_records.h"
#include "engine/physics/physics_world.h"

namespace engine {

Collider::Collider() : record_(std::make_unique<ColliderRecord>()) {}

Collider::~Collider() {
  if (world_) world_->forget(this);
}

void Collider::onAttach() {
  world_ = &engine().system<PhysicsWorld>();
  world_->adopt(this);
}

void Collider::setTrigger(bool trigger) {
  if (trigger == trigger_) return;
  trigger_ = trigger;
  record_->dirty = true;
}

void Collider::setMaterial(const PhysicsMaterial& material) {
  material_ = material;
  record_->materialDirty = true;
}

RigidBody* Collider::attachedRigidbody() const { return node().getComponentInParent<RigidBody>(); }

void Collider::shapeChanged() { record_->dirty = true; }

void BoxCollider::shapes(std::vector<ColliderShape>& out) const {
  out.push_back({.kind = ColliderShape::Kind::Box, .size = size_, .center = center_});
}

void SphereCollider::shapes(std::vector<ColliderShape>& out) const {
  out.push_back({.kind = ColliderShape::Kind::Sphere, .radius = radius_, .center = center_});
}

void CapsuleCollider::shapes(std::vector<ColliderShape>& out) const {
  out.push_back({.kind = ColliderShape::Kind::Capsule, .radius = radius_, .height = height_, .direction = direction_,
                 .center = center_});
}

void CompoundCollider::shapes(std::vector<ColliderShape>& out) const { out.insert(out.end(), parts_.begin(), parts_.end()); }

}  // namespace engine
