#include "game/enemies/shooting_enemy.h"

#include <string>

#include "engine/anim/animator.h"
#include "engine/physics/physics.h"
#include "engine/render/particle_system.h"

namespace Quorral {

void ShootingEnemy::EnableDangerPanel(bool enabled) {
  // At once: a zero-length tween would wait for the next tween update and vanish with a cleared library.
  if (dangerPanelContainer.present()) dangerPanelContainer->setLocalScale(glm::vec3(enabled ? 1.0f : 0.0f));
  const bool changed = dangerPanelIsActive != enabled;
  dangerPanelIsActive = enabled;
  if (changed) OnWarning.raise(enabled);
}

void ShootingEnemy::Arm(engine::Node* newTarget) {
  target = newTarget;
  targeting = true;
  fireTimer = timeBetweenShooting - 1.0f;
  if (animator.present()) animator->setBool(animTargetingParameterId, true);
}

void ShootingEnemy::Disarm() {
  if (animator.present()) animator->setBool(animTargetingParameterId, false);
  targeting = false;
  EnableDangerPanel(false);
}

bool ShootingEnemy::AimStep() {
  if (target.present()) TurnUprightToward(target->position(), targetingSpeed * time().deltaTime);
  fireTimer += time().deltaTime;
  if (fireTimer >= timeBetweenShooting - 1.0f && !dangerPanelIsActive) EnableDangerPanel(true);
  return fireTimer >= timeBetweenShooting;
}

void ShootingEnemy::Fire() {
  Shoot();
  EnableDangerPanel(false);
  fireTimer = 0;
}

void ShootingEnemy::Shoot() {
  if (shootParticleSystem.present()) {
    if (shootParticleSystem->isPlaying()) shootParticleSystem->stop();
    shootParticleSystem->play();
  }
  if (animator.present()) animator->setTrigger(animAttackParameterId);
  // A target or spawn point gone with its level leaves nothing to shoot at.
  if (!target.present() || !bulletSpawnPoint.present() || !bulletPrefab.valid()) return;
  engine::Node* bullet = bulletPrefab.instantiate(scene(), node().parent());
  bullet->setName(node().name() + " Bullet " + std::to_string(++shots));
  const glm::vec3 from = bulletSpawnPoint->position();
  bullet->setPosition(from);
  bullet->lookAt(target->position());
  glm::vec3 aim = target->position();
  aim.x += random().range(-shootDeviation, shootDeviation);
  aim.y += random().range(-shootDeviation, shootDeviation);
  aim.z += random().range(-shootDeviation, shootDeviation);
  const glm::vec3 dir = aim - from;
  const glm::vec3 velocity = glm::length(dir) > 1e-6f ? glm::normalize(dir) * shootForce : glm::vec3(0);
  if (auto* body = bullet->getComponent<engine::RigidBody>()) body->addForce(velocity, engine::ForceMode::VelocityChange);
  OnShot.raise(bullet, velocity);
}

}  // namespace Quorral
