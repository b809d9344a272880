// Collider: a solid shape or trigger volume on a node. The shapes follow the node's world placement
// and scale. A collider belongs to the rigid body on its node or its nearest ancestor that has one
// (attachedRigidbody()); without one it is static scenery (it may still be moved by moving its node).
//
//   auto* box = node->addComponent<engine::BoxCollider>(glm::vec3(1, 2, 1));
//   box->setTrigger(true);             // overlaps are reported, nothing is pushed
//   box->setEnabled(false);            // queries skip it at once; it leaves the world before the next step
//
// Shape kinds: BoxCollider, SphereCollider, CapsuleCollider, and CompoundCollider (several of those
// in one collider, for scenery). Changes to any setting take effect from the next physics step.
// The collider filters by its node's layer against the world's layer matrix.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/physics/physics_material.h"

namespace engine {

class PhysicsWorld;
class RigidBody;
struct ColliderRecord;

// One primitive in the collider node's local space (before the node's scale).
struct ColliderShape {
  enum class Kind { Box, Sphere, Capsule };
  Kind kind = Kind::Box;
  glm::vec3 size{1.0f};            // box: full extents, metres
  float radius = 0.5f;             // sphere and capsule, metres
  float height = 2.0f;             // capsule: end to end including the caps, metres
  int direction = 1;               // capsule: axis 0 = X, 1 = Y, 2 = Z
  glm::vec3 center{0.0f};          // metres, node-local
  glm::quat rotation{1, 0, 0, 0};  // node-local
};

class Collider : public Component {
public:
  Collider();
  ~Collider() override;
  void onAttach() override;

  bool isTrigger() const { return trigger_; }
  void setTrigger(bool trigger);
  const PhysicsMaterial& material() const { return material_; }
  void setMaterial(const PhysicsMaterial& material);
  // The rigid body on this node or the nearest ancestor that has one, or none.
  RigidBody* attachedRigidbody() const;

  // Primitives in node-local space; kinds below fill it.
  virtual void shapes(std::vector<ColliderShape>& out) const = 0;

  PhysicsWorld& world() const { return *world_; }

protected:
  void shapeChanged();  // call after changing a dimension

private:
  friend class PhysicsWorld;
  friend struct WorldRecord;
  PhysicsWorld* world_ = nullptr;  // set once attached to a node
  std::unique_ptr<ColliderRecord> record_;
  PhysicsMaterial material_{};
  bool trigger_ = false;
};

class BoxCollider final : public Collider {
public:
  explicit BoxCollider(glm::vec3 size = glm::vec3(1.0f), glm::vec3 center = glm::vec3(0.0f))
      : size_(size), center_(center) {}
  glm::vec3 size() const { return size_; }
  void setSize(glm::vec3 size) { size_ = size; shapeChanged(); }
  glm::vec3 center() const { return center_; }
  void setCenter(glm::vec3 center) { center_ = center; shapeChanged(); }
  void shapes(std::vector<ColliderShape>& out) const override;

private:
  glm::vec3 size_;    // full extents, metres
  glm::vec3 center_;  // node-local, metres
};

class SphereCollider final : public Collider {
public:
  explicit SphereCollider(float radius = 0.5f, glm::vec3 center = glm::vec3(0.0f)) : radius_(radius), center_(center) {}
  float radius() const { return radius_; }
  void setRadius(float radius) { radius_ = radius; shapeChanged(); }
  glm::vec3 center() const { return center_; }
  void setCenter(glm::vec3 center) { center_ = center; shapeChanged(); }
  void shapes(std::vector<ColliderShape>& out) const override;

private:
  float radius_;      // metres
  glm::vec3 center_;  // node-local, metres
};

class CapsuleCollider final : public Collider {
public:
  // direction: the long axis, 0 = X, 1 = Y, 2 = Z.
  explicit CapsuleCollider(float radius = 0.5f, float height = 2.0f, int direction = 1, glm::vec3 center = glm::vec3(0.0f))
      : radius_(radius), height_(height), direction_(direction), center_(center) {}
  float radius() const { return radius_; }
  void setRadius(float radius) { radius_ = radius; shapeChanged(); }
  float height() const { return height_; }
  void setHeight(float height) { height_ = height; shapeChanged(); }
  int direction() const { return direction_; }
  void setDirection(int direction) { direction_ = direction; shapeChanged(); }
  glm::vec3 center() const { return center_; }
  void setCenter(glm::vec3 center) { center_ = center; shapeChanged(); }
  void shapes(std::vector<ColliderShape>& out) const override;

private:
  float radius_;      // metres
  float height_;      // end to end including the caps, metres
  int direction_;     // 0 = X, 1 = Y, 2 = Z
  glm::vec3 center_;  // node-local, metres
};

// Several primitives acting as one collider: one callback, one material, one trigger flag.
class CompoundCollider final : public Collider {
public:
  CompoundCollider() = default;
  explicit CompoundCollider(std::vector<ColliderShape> parts) : parts_(std::move(parts)) {}
  const std::vector<ColliderShape>& parts() const { return parts_; }
  void setParts(std::vector<ColliderShape> parts) { parts_ = std::move(parts); shapeChanged(); }
  void addPart(const ColliderShape& part) { parts_.push_back(part); shapeChanged(); }
  void shapes(std::vector<ColliderShape>& out) const override;

private:
  std::vector<ColliderShape> parts_;
};

}  // namespace engine
