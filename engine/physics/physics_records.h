// Private to engine/physics: the Bullet objects behind the components, and the conversions.
// Nothing outside this folder includes it but the test of Bullet's lists (tests/engine/physics).
#pragma once

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/node.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigid_body.h"

namespace engine {

class PhysicsWorld;
// The world of the running engine, which components join when they are made.

inline btVector3 toBt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion toBt(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline glm::vec3 toGlm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
inline glm::quat toGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform toBt(const Pose& p) { return btTransform(toBt(p.rotation), toBt(p.position)); }
inline Pose toPose(const btTransform& t) { return {toGlm(t.getOrigin()), toGlm(t.getRotation())}; }
inline btTransform nodePose(const Node& n) { return toBt(Pose{n.position(), n.rotation()}); }
inline btTransform relativePose(const Node& n, const Node& base) { return nodePose(base).inverse() * nodePose(n); }

// A node's ancestors up to a body's node (or all of them): whether all are active and not being
// destroyed, and a signature that changes whenever any of them moves or is re-parented.
struct Chain {
  std::uint64_t signature = 0;
  bool active = false;
};
// Up to the root the node's own cached world version answers; up to a body's node it is a short walk
// over the nodes between.
Chain chainOf(const Node& from, const Node* stopBefore);
int depthOf(const Node& node);

// What a Bullet collision object stands for; its user pointer.
struct ObjectTag {
  RigidBody* body = nullptr;     // the body this object moves with, if any
  Collider* collider = nullptr;  // set when the object carries one collider only
  std::uint32_t layers = 0;      // bits of its colliders' layers
  std::uint32_t collidesWith = 0;  // union of those layers' rows of the matrix
  bool trigger = false;
  // Where the object stood at the collision pass that last looked at it (WorldRecord's dispatcher).
  btTransform seenPose = btTransform::getIdentity();
  std::uint32_t seenPass = 0;
  bool stillSincePass = false;  // it stood at seenPose at the pass before seenPass too
};

struct ColliderRecord {
  Collider* collider = nullptr;
  const std::uint32_t* masks = nullptr;  // the world's layer matrix, for the per-shape filter
  std::uint32_t serial = 0;
  std::vector<std::unique_ptr<btCollisionShape>> shapes;  // primitives, each with this collider as user pointer
  std::unique_ptr<btCompoundShape> compound;              // standalone objects with several parts or offsets
  std::vector<btTransform> locals;                        // each primitive's pose in the node's (unscaled) frame
  std::unique_ptr<btCollisionObject> object;              // standalone: static scenery or a trigger
  ObjectTag tag;
  RigidBody* owner = nullptr;      // body it is attached to at the last sync
  std::size_t ownedSlot = 0;       // its index in the owner's list of colliders
  std::uint32_t presence = 0;      // how often it has left the simulation: pairs from before are forgotten
  btTransform inNode = btTransform::getIdentity();  // trigger riding a body: its node's pose in the body's node frame
  std::size_t slot = 0;            // index in the world's list
  glm::vec3 scale{1.0f};           // the node's lossy scale its shapes were built with
  std::uint64_t signature = 0;     // of the chain from its node up to the owner's node (or the root)
  int layer = 0;
  bool inWorld = false;            // part of the simulation (own object or child of the owner's shape)
  bool dirty = true;               // shape, trigger flag or material changed
  bool materialDirty = false;
};

struct BodyRecord {
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCollisionShape> emptyShape;  // stands in while the body has no solid collider
  std::unique_ptr<btCompoundShape> compound;     // several solid colliders
  std::vector<Collider*> solids;                 // solid colliders in its shape
  std::vector<Collider*> triggers;               // trigger colliders riding with it
  std::vector<Collider*> owned;                  // every collider whose owner it is, in the world or not
  std::vector<Joint*> joints;                    // joints whose constraint is built on it
  ObjectTag tag;
  Chain chain;                     // this sync's walk up from its node
  std::size_t slot = 0;            // index in the world's list
  btTransform offset = btTransform::getIdentity();  // the Bullet body's frame in the node's frame
  Pose previous, current;          // node poses after the last two steps
  glm::mat4 drawCorrection{1.0f};  // from current to the pose drawn between previous and current
  btTransform kinematicTarget = btTransform::getIdentity();  // where a kinematic body ends the next step
  btTransform kinematicStart = btTransform::getIdentity();   // where it starts it
  btVector3 kinematicVelocity{0, 0, 0}, kinematicSpin{0, 0, 0};  // from start to target over the step
  glm::vec3 stepVelocity{0.0f};    // linear velocity just before the last step
  // A kinematic body that nothing touches or holds (no solid or trigger collider, no joint to a moving
  // body) has its step's velocity worked out only when something needs it: before the step once it
  // must push or hold (prepareMotion), after it when it is read or the body turns dynamic
  // (settleMotion). Either gives exactly what working it out at every step gives.
  bool motionPending = false;
  bool motionJump = false;         // the step puts it at its target at once
  float motionStep = 0;
  btTransform motionTarget = btTransform::getIdentity();
  void prepareMotion();
  void settleMotion();
  std::uint64_t signature = 0;
  int depth = 0;
  std::uint32_t frameVersion = 0;  // bumped when offset changes: joints rebuild
  std::uint64_t addedAtStep = 0;   // the world's step count when it joined: a move before the next step places it
  bool inWorld = false;
  bool shapeDirty = true;
  bool configDirty = true;         // mass, kinematic, gravity, drag or detection changed
  bool hasMoveTarget = false;      // movePosition()/moveRotation() waiting for the next step
  Pose moveTarget;
  glm::vec3 accumulatedForce{0.0f};   // Force/Acceleration waiting for the next step, newtons
  glm::vec3 accumulatedTorque{0.0f};  // newton metres
};

struct JointRecord {
  std::unique_ptr<btTypedConstraint> constraint;
  Ref<RigidBody> own;           // the body on the joint's node, looked up when the scene changes
  std::size_t slot = 0;
  RigidBody* builtA = nullptr;
  RigidBody* builtB = nullptr;  // none: the world
  std::uint32_t versionA = 0, versionB = 0;
  bool dirty = true;
  bool warned = false;  // told once that the node has no body
  bool pullLimited = false;  // a configurable joint: its pull speed is capped every step
  // The connected side's frame in its node's space. A rebuild caused only by a change of the bodies'
  // shapes (a collider switched on or off) keeps it, so the joint keeps the pose it was made in; so
  // does the first build after Joint::captureConnectedFrame().
  btTransform frameInNodeB = btTransform::getIdentity();
  bool keepFrameB = false;
  btVector3 anchorOnA{0, 0, 0}, anchorOnB{0, 0, 0};  // the joint's point in each Bullet body's frame
};

}  // namespace engine
