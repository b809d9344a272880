// Enemy: the base of every hostile figure, a component on the root node of a rigged figure that can
// switch from animation to a physics ragdoll.
//
// Other parts of the game act on an enemy only through its seven virtual operations (Setup, Attract,
// Stop, SetKilledColor, Kill, AddForce, DoRagdoll) and learn of its death through OnKilled; what it is
// they ask of its kind tag (Kind(), game/base/enemy_kinds.h), given by its kind's constructor. The rules
// every kind shares live here as protected helpers that a kind calls from its own hooks:
//   - VelocityPush(direction): every bone body gets exactly `direction` as its velocity;
//   - SettleRule(): once the dead figure is free (not held by the lasso) and its watched body is
//     slow, its bone colliders leave the character's layers (SetIgnoreLayer);
//   - ImpactRule(collision, damageLayers): a hard enough contact on a damage layer kills.
// The scene references come from the figure's ragdoll rig, wired once by a builder with wire()
// (game/content/enemy_template.h); IdleEnemy shows the usual kind.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/anim/ragdoll.h"
#include "engine/core/core.h"
#include "game/base/enemy_kinds.h"

namespace Quorral {

// Who or what killed an enemy, for those who watch deaths (the trace); it changes nothing in play.
struct KillCause {
  enum class Kind { Unknown, Lasso, Impact, Swing, HeldProp, Removal, Drop, Bomb };
  Kind kind = Kind::Unknown;
  engine::Ref<engine::Node> by;  // the striking body's node, when a body struck
  float speed = 0;               // metres per second of the blow, when a body struck
};
const char* describe(KillCause::Kind kind);  // "lasso", "impact", ...

class Enemy : public engine::Component {
public:
  explicit Enemy(EnemyKind tag) : kind(tag) {}

  // Raised once per enemy, when it dies, with the enemy that died.
  engine::NamedEvent<"Enemy.OnKilled", Enemy*> OnKilled;

  EnemyKind Kind() const { return kind; }

  // Wires the figure's scene references (once, when the figure is built). The rig's ragdoll, when
  // present, hands the bones to physics as the last step of DoRagdoll.
  void wire(const engine::RagdollRig& rig, const glm::vec4& killedColor);

  // The seven operations through which the game acts on an enemy.
  virtual void Setup(engine::Node* target);
  virtual void Attract();
  virtual void Stop();
  virtual void SetKilledColor();
  virtual void Kill();
  virtual void AddForce(const glm::vec3& direction);
  virtual void DoRagdoll(bool isRagdoll);

  bool Killed() const { return killed; }
  void SetKilled(bool value) { killed = value; }  // stores the flag only; raises nothing
  engine::Collider* BodyCollider() const { return bodyCollider.get(); }
  engine::RigidBody* BodyRigidbody() const { return bodyRigidbody.get(); }

  // The lasso holds the figure from its catch to its release or drop; it cannot settle meanwhile, so
  // a swung body stays a weapon until it has been let go and come to rest. While held its bones are
  // on the held bodies' layer, which the hero does not meet: a figure swung around the hero would
  // otherwise be torn on the hero's own body. Let go, they are back on the enemy layer.
  void SetHeldByLasso(bool held);
  bool HeldByLasso() const { return heldByLasso; }

  // A figure is in play at the size its rig was built at. One hidden at scale 0 and growing into
  // view (the bonus enemy) cannot be caught yet: a ragdoll that grows on the rope tears apart.
  bool FullSize() const;

  // Callers that kill note why just before; the cause of the death itself is kept, and the latest
  // blow of all (a boss takes several before it dies).
  void NoteKillCause(const KillCause& cause) {
    lastBlow = cause;
    if (!killed) killCause = cause;
  }
  const KillCause& CauseOfDeath() const { return killCause; }
  const KillCause& LastBlow() const { return lastBlow; }

  // Read by tests and the trace.
  bool Targeting() const { return targeting; }
  bool Attracted() const { return attracted; }
  bool InProgressToRagdoll() const { return inProgressToRagdoll; }
  engine::Node* Target() const { return target.get(); }
  engine::SkinnedMeshRenderer* MeshRenderer() const { return meshRenderer.get(); }
  const glm::vec4& KilledColor() const { return killedColor; }

protected:
  // Shared rules of the kinds (see the banner).
  void VelocityPush(const glm::vec3& direction);
  void SettleRule();
  void SetIgnoreLayer();
  void ImpactRule(const engine::Collision& collision, std::uint32_t damageLayers);
  // The kinds' common death: the base Kill, the ragdoll switch, then the figure is left to settle.
  void StandardDeath();
  // Turns toward `point` by at most `maxDegrees`, keeping only the turn about the vertical axis, so
  // the figure stays upright whatever the height of what it faces.
  void TurnUprightToward(const glm::vec3& point, float maxDegrees);
  void VibrateOnHit();

  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::SkinnedMeshRenderer> meshRenderer;
  engine::Ref<engine::RigidBody> bodyRigidbody;
  engine::Ref<engine::Collider> bodyCollider;
  engine::Ref<engine::Node> rigContainer;
  std::vector<engine::Ref<engine::RigidBody>> bonesRigidbodies;
  std::vector<engine::Ref<engine::Collider>> bonesColliders;

private:
  engine::Ref<engine::Collider> mainCollider;
  std::vector<engine::Ref<engine::Collider>> allColliders;

protected:
  engine::Ref<engine::RigidBody> animStateRigidbody;
  engine::Ref<engine::Collider> animStateCollider;

private:
  glm::vec4 killedColor{1.0f};
  glm::vec3 builtScale{1.0f};
  engine::Ref<engine::Ragdoll> ragdoll;

protected:
  engine::Ref<engine::Node> target;
  bool targeting = false;
  bool attracted = false;
  bool inProgressToRagdoll = false;

private:
  EnemyKind kind;
  bool killed = false;
  bool heldByLasso = false;
  KillCause killCause;

protected:
  KillCause lastBlow;
};

}  // namespace Quorral
