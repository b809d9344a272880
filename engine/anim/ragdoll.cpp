#include "engine/anim/ragdoll.h"

#include <cmath>

#include "engine/physics/physics.h"
#include "engine/render/skinned_mesh_renderer.h"

namespace engine {

namespace {

// One bone's share of the rig: its collider (bone-local, metres before the figure's scale), mass
// fraction and the joint to its parent body.
struct BoneSpec {
  HumanBone bone;
  int parentBody;  // index into the bone table, -1 for the hips
  enum Kind { Capsule, Sphere } kind;
  float radius;    // metres at height 1.8 and bulk 1
  float height;    // capsule end to end, metres
  int direction;   // capsule axis
  glm::vec3 centre;
  float massShare;
  enum JointKind { None, Cone, Hinge } joint;
  glm::vec3 axis;  // joint X axis, bone-local: along the limb for cones, the bend axis for hinges
  float a, b, c;   // cone: swing1, swing2, twist; hinge: lower, upper (degrees)
};

// Knees bend back and elbows forward; hinge angles are about +X.
const BoneSpec kSpecs[] = {
    {HumanBone::Hips, -1, BoneSpec::Capsule, 0.09f, 0.28f, 0, {0, -0.01f, 0}, 0.14f, BoneSpec::None, {}, 0, 0, 0},
    {HumanBone::Spine, 0, BoneSpec::Capsule, 0.13f, 0.46f, 1, {0, 0.2f, 0}, 0.20f, BoneSpec::Cone, {0, 1, 0}, 25, 25, 20},
    {HumanBone::Head, 1, BoneSpec::Sphere, 0.13f, 0, 1, {0, 0.1f, 0}, 0.07f, BoneSpec::Cone, {0, 1, 0}, 35, 35, 30},
    {HumanBone::UpperArmL, 1, BoneSpec::Capsule, 0.055f, 0.30f, 1, {0, -0.13f, 0}, 0.05f, BoneSpec::Cone, {0, -1, 0}, 70, 70, 30},
    {HumanBone::ForeArmL, 3, BoneSpec::Capsule, 0.042f, 0.30f, 1, {0, -0.14f, 0}, 0.04f, BoneSpec::Hinge, {1, 0, 0}, 0, 145, 0},
    {HumanBone::UpperArmR, 1, BoneSpec::Capsule, 0.055f, 0.30f, 1, {0, -0.13f, 0}, 0.05f, BoneSpec::Cone, {0, -1, 0}, 70, 70, 30},
    {HumanBone::ForeArmR, 5, BoneSpec::Capsule, 0.042f, 0.30f, 1, {0, -0.14f, 0}, 0.04f, BoneSpec::Hinge, {1, 0, 0}, 0, 145, 0},
    {HumanBone::ThighL, 0, BoneSpec::Capsule, 0.075f, 0.42f, 1, {0, -0.2f, 0}, 0.10f, BoneSpec::Cone, {0, -1, 0}, 50, 50, 15},
    {HumanBone::ShinL, 7, BoneSpec::Capsule, 0.058f, 0.44f, 1, {0, -0.2f, 0}, 0.08f, BoneSpec::Hinge, {1, 0, 0}, -150, 0, 0},
    {HumanBone::ThighR, 0, BoneSpec::Capsule, 0.075f, 0.42f, 1, {0, -0.2f, 0}, 0.10f, BoneSpec::Cone, {0, -1, 0}, 50, 50, 15},
    {HumanBone::ShinR, 9, BoneSpec::Capsule, 0.058f, 0.44f, 1, {0, -0.2f, 0}, 0.08f, BoneSpec::Hinge, {1, 0, 0}, -150, 0, 0},
};

}  // namespace

RagdollRig buildRagdoll(Humanoid& figure, Animator* animator, const RagdollConfig& config) {
  const float s = figure.shape.height / 1.8f;
  const float thick = s * figure.shape.bulk;

  auto* ragdoll = figure.root->addComponent<Ragdoll>();
  RagdollRig& rig = ragdoll->rig_;
  rig.animator = animator;
  rig.meshRenderer = figure.skin;
  rig.rigContainer = figure.rigContainer;
  rig.ragdoll = ragdoll;
  ragdoll->fineSubsteps_ = config.fineSubsteps;

  // The living figure: a kinematic body and a capsule from the feet to the top of the head.
  const float height = 1.8f * s;
  const float radius = 0.3f * thick;
  figure.root->setLayer(config.layer);
  rig.animStateRigidbody = figure.root->addComponent<RigidBody>();
  rig.animStateRigidbody->setKinematic(true);
  rig.animStateRigidbody->setMass(config.mass);
  rig.mainCollider = figure.root->addComponent<CapsuleCollider>(radius, height, 1, glm::vec3(0, height / 2, 0));
  rig.animStateCollider = rig.mainCollider;

  PhysicsMaterial material;
  material.dynamicFriction = material.staticFriction = config.friction;
  material.bounciness = config.bounciness;

  std::vector<RigidBody*> bodies;
  for (const BoneSpec& entry : kSpecs) {
    Node* node = figure.bone(entry.bone);
    node->setLayer(config.layer);
    auto* body = node->addComponent<RigidBody>();
    body->setMass(config.mass * entry.massShare);
    body->setDrag(config.drag);
    body->setAngularDrag(config.angularDrag);
    body->setKinematic(true);
    Collider* collider = nullptr;
    const float r = entry.radius * (entry.bone == HumanBone::Head ? s * figure.shape.headScale : thick);
    if (entry.kind == BoneSpec::Sphere) collider = node->addComponent<SphereCollider>(r, entry.centre * s);
    else collider = node->addComponent<CapsuleCollider>(r, std::max(entry.height * s, 2 * r), entry.direction, entry.centre * s);
    collider->setMaterial(material);
    collider->setEnabled(false);
    // The joints take their frames from the rest pose the figure is in now.
    if (entry.joint == BoneSpec::Cone) {
      auto* j = node->addComponent<ConeTwistJoint>();
      j->setConnectedBody(bodies[static_cast<std::size_t>(entry.parentBody)]);
      j->setAxis(entry.axis);
      j->setSecondaryAxis(glm::vec3(1, 0, 0));
      j->setLimits(entry.a, entry.b, entry.c);
      j->setSolverIterations(config.jointIterations);
      j->captureConnectedFrame();
    } else if (entry.joint == BoneSpec::Hinge) {
      auto* j = node->addComponent<HingeJoint>();
      j->setConnectedBody(bodies[static_cast<std::size_t>(entry.parentBody)]);
      j->setAxis(entry.axis);
      j->setSecondaryAxis(glm::vec3(0, -1, 0));
      j->setLimits(entry.a, entry.b);
      j->setSolverIterations(config.jointIterations);
      j->captureConnectedFrame();
    }
    bodies.push_back(body);
    rig.bonesRigidbodies.emplace_back(body);
    rig.bonesColliders.emplace_back(collider);
    rig.allColliders.emplace_back(collider);
    ragdoll->bones_.push_back({node, node->parent(), body, node->position(), node->position(), node->rotation(), node->rotation()});
  }
  rig.bodyRigidbody = bodies.front();
  rig.bodyCollider = rig.bonesColliders.front();
  return rig;
}

void Ragdoll::afterUpdate() {
  if (ragdoll_) return;
  const float dt = time().deltaTime;
  if (dt <= 0) return;  // paused: keep the motion of the last real frame
  for (auto& b : bones_)
    if (Node* n = b.node.get()) {
      b.lastPosition = b.position;
      b.lastRotation = b.rotation;
      b.position = n->position();
      b.rotation = n->rotation();
    }
  lastDt_ = dt;
  recorded_ = std::min(recorded_ + 1, 2);
}

void Ragdoll::setFineSteps(bool on) {
  for (auto& b : bones_)
    if (RigidBody* body = b.body.get()) body->setSubsteps(on ? fineSubsteps_ : 1);
}

void Ragdoll::setRagdoll(bool on) {
  for (auto& c : rig_.allColliders)
    if (c) c->setEnabled(on);
  if (rig_.mainCollider) rig_.mainCollider->setEnabled(!on);
  if (rig_.animStateRigidbody) rig_.animStateRigidbody->setUseGravity(!on);
  if (rig_.animator) rig_.animator->setEnabled(!on);
  if (on == ragdoll_) return;
  ragdoll_ = on;
  for (auto& b : bones_) {
    Node* n = b.node.get();
    RigidBody* body = b.body.get();
    if (!n || !body) continue;
    if (on) {
      // Each bone body hangs straight under the rig, so no simulated body carries another along.
      if (Node* container = rig_.rigContainer.get()) n->setParent(container, true);
      body->setKinematic(false);
      glm::vec3 v(0), w(0);
      if (recorded_ >= 2 && lastDt_ > 0) {
        v = (b.position - b.lastPosition) / lastDt_;
        glm::quat d = b.rotation * glm::inverse(b.lastRotation);
        if (d.w < 0) d = -d;
        float angle = 2.0f * std::acos(std::min(d.w, 1.0f));
        glm::vec3 axis(d.x, d.y, d.z);
        if (float len = glm::length(axis); len > 1e-6f) w = axis / len * (angle / lastDt_);
      }
      body->setVelocity(v);
      body->setAngularVelocity(w);
      body->wakeUp();
    } else {
      body->setKinematic(true);
      if (Node* up = b.parent.get()) n->setParent(up, true);
    }
  }
  recorded_ = 0;
}

}  // namespace engine
