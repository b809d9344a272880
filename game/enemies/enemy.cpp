#include "game/enemies/enemy.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/animator.h"
#include "engine/haptics/haptics.h"
#include "engine/physics/physics.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/tween/tween.h"
#include "game/base/constants.h"
#include "game/base/settings.h"

namespace Quorral {

namespace {
constexpr float KILLED_COLOR_SECONDS = 0.35f;
constexpr float SETTLED_SPEED = 0.5f;     // world units per second: the dead figure is at rest
constexpr float KILLING_SPEED = 3.0f;     // world units per second of relative velocity
constexpr float PROP_BLOW_DIVISOR = 3.0f;  // a hurled prop hits harder than any other body
constexpr float OTHER_BLOW_DIVISOR = 5.0f;
constexpr int IMPACT_VIBRATION_MS = 30;
constexpr float FULL_SIZE_SHARE = 0.999f;  // a grow tween's last frame lands on its end value
}  // namespace

const char* describe(KillCause::Kind kind) {
  switch (kind) {
    case KillCause::Kind::Lasso: return "lasso";
    case KillCause::Kind::Impact: return "impact";
    case KillCause::Kind::Swing: return "swing";
    case KillCause::Kind::HeldProp: return "held prop";
    case KillCause::Kind::Removal: return "removal";
    case KillCause::Kind::Drop: return "drop";
    case KillCause::Kind::Bomb: return "bomb";
    case KillCause::Kind::Unknown: break;
  }
  return "unknown";
}

void Enemy::wire(const engine::RagdollRig& rig, const glm::vec4& color) {
  animator = rig.animator;
  meshRenderer = rig.meshRenderer;
  bodyRigidbody = rig.bodyRigidbody;
  bodyCollider = rig.bodyCollider;
  rigContainer = rig.rigContainer;
  bonesRigidbodies = rig.bonesRigidbodies;
  bonesColliders = rig.bonesColliders;
  mainCollider = rig.mainCollider;
  allColliders = rig.allColliders;
  animStateRigidbody = rig.animStateRigidbody;
  animStateCollider = rig.animStateCollider;
  killedColor = color;
  ragdoll = rig.ragdoll;
  builtScale = node().lossyScale();
}

bool Enemy::FullSize() const {
  return glm::all(glm::greaterThanEqual(node().lossyScale(), builtScale * FULL_SIZE_SHARE));
}

void Enemy::Setup(engine::Node* newTarget) {
  target = newTarget;
  targeting = true;
}

void Enemy::Attract() { attracted = true; }

void Enemy::Stop() { targeting = false; }

void Enemy::SetKilledColor() {
  engine::Material& material = meshRenderer->material();
  engine::tween::to(
      {engine(), material}, [&material] { return material.color; }, [&material](const glm::vec4& c) { material.color = c; },
      killedColor, KILLED_COLOR_SECONDS);
}

void Enemy::Kill() {
  if (killed) return;
  killed = true;
  OnKilled.raise(this);
}

void Enemy::AddForce(const glm::vec3&) {}

void Enemy::DoRagdoll(bool isRagdoll) {
  for (auto& collider : allColliders)
    if (collider.present()) collider->setEnabled(isRagdoll);
  mainCollider->setEnabled(!isRagdoll);
  animStateRigidbody->setUseGravity(!isRagdoll);
  animator->setEnabled(!isRagdoll);
  if (ragdoll.present()) ragdoll->setRagdoll(isRagdoll);
}

void Enemy::VelocityPush(const glm::vec3& direction) {
  for (auto& bone : bonesRigidbodies) {
    if (!bone.present()) continue;  // a removal volume may have taken a bone
    bone->setVelocity(glm::vec3(0.0f));
    bone->setVelocity(direction);
  }
}

void Enemy::SettleRule() {
  if (!inProgressToRagdoll || heldByLasso || !bodyRigidbody.present()) return;
  if (bodyRigidbody->speed() <= SETTLED_SPEED) {
    inProgressToRagdoll = false;
    SetIgnoreLayer();
    if (ragdoll.present()) ragdoll->setFineSteps(false);
  }
}

void Enemy::SetHeldByLasso(bool held) {
  if (held == heldByLasso) return;
  heldByLasso = held;
  // Whirled on the rope and hurled, the figure comes apart at its joints at the usual step: it asks
  // for finer steps until it comes to rest.
  if (held && ragdoll.present()) ragdoll->setFineSteps(true);
  const int layer = held ? Constants::LayersIds::ATTRACTED_DYNAMIC_OBJECT_ID : Constants::LayersIds::ENEMY_ID;
  for (auto& collider : bonesColliders)
    if (collider.present()) collider->node().setLayer(layer);
}

void Enemy::SetIgnoreLayer() {
  for (auto& collider : bonesColliders)
    if (collider.present()) collider->node().setLayer(Constants::LayersIds::IGNORE_CHARACTERS_ID);
}

void Enemy::ImpactRule(const engine::Collision& collision, std::uint32_t damageLayers) {
  if (killed || attracted) return;
  const int layer = collision.otherNode().layer();
  if (((damageLayers >> layer) & 1u) == 0) return;
  // The engine gives this side's velocity minus the other's; the blow is the striker's velocity as
  // seen from the enemy, so the figure flies the way it was hit.
  const glm::vec3 blow = -collision.relativeVelocity;
  if (glm::length(blow) < KILLING_SPEED) return;
  NoteKillCause({KillCause::Kind::Impact, &collision.otherNode(), glm::length(blow)});
  Stop();
  Kill();
  SetKilledColor();
  const float divisor = layer == Constants::LayersIds::DYNAMIC_OBJECT_ID ? PROP_BLOW_DIVISOR : OTHER_BLOW_DIVISOR;
  AddForce(blow / divisor);
  VibrateOnHit();
}

void Enemy::VibrateOnHit() {
  if (Settings::VibrationEnabled()) engine().system<engine::Haptics>().vibrate(IMPACT_VIBRATION_MS);
}

void Enemy::TurnUprightToward(const glm::vec3& point, float maxDegrees) {
  const glm::vec3 dir = point - node().position();
  if (glm::length(dir) < 1e-6f) return;
  const glm::quat current = node().rotation();
  const glm::vec3 up(0, 1, 0);
  const glm::vec3 unit = glm::normalize(dir);
  // Straight up or down has no heading: keep the current one.
  if (std::abs(glm::dot(unit, up)) > 0.9999f) return;
  const glm::quat look = glm::quatLookAt(unit, up);
  const float cosHalf = std::min(1.0f, std::abs(glm::dot(current, look)));
  const float angle = glm::degrees(2.0f * std::acos(cosHalf));
  glm::quat turned = look;
  if (angle > maxDegrees && angle > 0) turned = glm::slerp(current, look, maxDegrees / angle);
  // The heading of the turned forward is its angle about the vertical axis.
  const glm::vec3 f = turned * glm::vec3(0, 0, -1);
  if (f.x * f.x + f.z * f.z < 1e-12f) return;
  const float yaw = std::atan2(-f.x, -f.z);
  node().setRotation(glm::angleAxis(yaw, up));
}

void Enemy::StandardDeath() {
  Enemy::Kill();
  DoRagdoll(true);
  inProgressToRagdoll = true;
}

}  // namespace Quorral
