// Ragdoll: the physics side of a humanoid figure. While the animator runs, the bone bodies are
// kinematic and follow the animated pose; setRagdoll(true) hands them to physics from the pose they
// are in, with the pose's own motion (velocities from the last two frames), so a figure killed while
// running tumbles forward.
//
//   engine::RagdollRig rig = engine::buildRagdoll(figure, animator, engine::RagdollConfig{});
//   rig.ragdoll->setRagdoll(true);  // idempotent: a second call changes nothing more
//
// What it builds: a body, a collider and a joint on each of eleven bones (cone-twist at hips,
// shoulders, neck and spine; hinges at knees and elbows); the living figure's kinematic body and
// capsule on the root. The bone colliders are disabled while animated and enabled as a ragdoll.
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/humanoid.h"
#include "engine/core/component.h"

namespace engine {

class RigidBody;
class Collider;
class SkinnedMeshRenderer;
class Ragdoll;

struct RagdollConfig {
  float mass = 60.0f;          // kilograms for the whole figure, spread over the bones
  float drag = 0.05f;          // per second, each bone's linear damping
  float angularDrag = 0.8f;    // per second, each bone's angular damping: limbs settle instead of spinning
  int layer = 0;               // physics layer of the root and every bone (0..31)
  float friction = 0.8f;       // bone colliders' friction, 0..1
  float bounciness = 0.0f;     // bone colliders' bounciness, 0..1
  int jointIterations = 20;    // solver passes per joint and step: knees and elbows hold their limits under the figure's weight
  // Physics steps per world step while thrown about (setFineSteps): whirled at 630 degrees a second
  // on a 1.4 m rope, the joints come 40 cm apart at 50 Hz and stay within a few at 200 Hz.
  int fineSubsteps = 4;
};

// The scene references of a rigged figure, as the game's enemy takes them over.
struct RagdollRig {
  Ref<Animator> animator;
  Ref<SkinnedMeshRenderer> meshRenderer;
  Ref<RigidBody> bodyRigidbody;  // the hips: what a rope holds and whose speed says "at rest"
  Ref<Collider> bodyCollider;
  Ref<Node> rigContainer;
  std::vector<Ref<RigidBody>> bonesRigidbodies;
  std::vector<Ref<Collider>> bonesColliders;
  Ref<Collider> mainCollider;              // the living figure's capsule, on the root
  std::vector<Ref<Collider>> allColliders; // ragdoll-only: the bone colliders
  Ref<RigidBody> animStateRigidbody;       // the living figure's kinematic body, on the root
  Ref<Collider> animStateCollider;         // the same capsule as mainCollider
  Ref<Ragdoll> ragdoll;                    // the switch, on the root
};

class Ragdoll : public Component {
public:
  // The whole switch: ragdoll colliders on, the living capsule off, gravity off on the living body,
  // the animator off, and the bones handed to physics with the pose's motion. false undoes it (the
  // animator takes the bones again). Repeating the current state changes nothing.
  void setRagdoll(bool on);
  bool isRagdoll() const { return ragdoll_; }
  // While on, the bones ask the world for finer steps (RagdollConfig::fineSubsteps): for a figure
  // swung or hurled hard, from the moment it is caught until it comes to rest.
  void setFineSteps(bool on);

  void afterUpdate() override;  // after the animators: remembers the pose the bodies will leave from

private:
  friend RagdollRig buildRagdoll(Humanoid&, Animator*, const RagdollConfig&);
  struct BoneBody {
    Ref<Node> node;
    Ref<Node> parent;  // where the bone hangs while animated
    Ref<RigidBody> body;
    glm::vec3 position{0}, lastPosition{0};
    glm::quat rotation{1, 0, 0, 0}, lastRotation{1, 0, 0, 0};
  };
  RagdollRig rig_;
  std::vector<BoneBody> bones_;
  int fineSubsteps_ = 1;
  float lastDt_ = 0;
  int recorded_ = 0;  // poses remembered, up to 2
  bool ragdoll_ = false;
};

// Adds the rig to a figure built by buildHumanoid() (in its rest pose) and returns its references.
RagdollRig buildRagdoll(Humanoid& figure, Animator* animator, const RagdollConfig& config);

}  // namespace engine
