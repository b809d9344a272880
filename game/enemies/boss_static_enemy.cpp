#include "game/enemies/boss_static_enemy.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/physics.h"
#include "game/base/time_manager.h"
#include "game/enemies/boss_static_enemy_health_indicator.h"

namespace Quorral {

namespace {
constexpr float FACING_DEGREES = 150.0f;  // the target must face back toward the boss to within 30
constexpr float DEATH_LIFT = 5.0f;        // world units per second, up and away from the last blow
}  // namespace

void BossStaticEnemy::Setup(engine::Node* newTarget) {
  Arm(newTarget);
  if (healthIndicator.present()) {
    healthIndicator->Setup(newTarget);
    healthIndicator->Enable(true);
  }
}

void BossStaticEnemy::Stop() { Disarm(); }

void BossStaticEnemy::Kill() {
  ++hitsNumber;
  if (healthIndicator.present()) {
    // Every hit shows as it lands, also on a boss not yet armed (struck by a body hurled from an
    // earlier stop): its bar comes up with the first.
    if (!Killed() && !healthIndicator->IsShown()) healthIndicator->Enable(true);
    healthIndicator->UpdateFillAmount(static_cast<float>(hitsNumber), static_cast<float>(health));
  }
  OnHit.raise(hitsNumber);
  lastBlow = {};  // a later hit that notes nothing is not taken for this one
  if (hitsNumber < health) return;
  Enemy::Kill();
  if (TimeManager* time = TimeManager::Instance()) time->DoSlowmotion();
  Stop();
  DoRagdoll(true);
  SetIgnoreLayer();
  inProgressToRagdoll = true;
  EnableDangerPanel(false);
  if (healthIndicator.present()) healthIndicator->Enable(false);
  AddForce(glm::vec3(0, 1, 0) * DEATH_LIFT - collisionImpulse * DEATH_LIFT);
  SetKilledColor();
}

void BossStaticEnemy::AddForce(const glm::vec3& direction) { VelocityPush(direction); }

void BossStaticEnemy::update() {
  if (!targeting || Killed()) return;
  if (!AimStep() || !target.present()) return;
  const glm::vec3 mine = node().forward(), theirs = target->forward();
  const float cosAngle = glm::dot(mine, theirs) / (glm::length(mine) * glm::length(theirs));
  if (glm::degrees(std::acos(std::clamp(cosAngle, -1.0f, 1.0f))) >= FACING_DEGREES) Fire();
}

void BossStaticEnemy::onContactBegin(const engine::Collision& collision) {
  if (Killed() || attracted) return;
  if (((damageLayers >> collision.otherNode().layer()) & 1u) == 0) return;
  // The engine's relative velocity is this side's minus the other's; the blow travels the other way.
  const glm::vec3 blow = -collision.relativeVelocity;
  const float speed = glm::length(blow);
  collisionImpulse = speed > 1e-6f ? blow / speed : glm::vec3(0.0f);
  NoteKillCause({KillCause::Kind::Impact, &collision.otherNode(), speed});
  Kill();
  VibrateOnHit();
}

}  // namespace Quorral
