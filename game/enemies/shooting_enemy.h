// ShootingEnemy: what the gunner (StaticEnemy) and the boss (BossStaticEnemy) share: the bullet template
// and its spawn point, the muzzle effect, the warning sign, the upright turn toward the target and the
// shot itself. The kinds decide when to turn and fire (each frame) and how they die.
//
//   gunner->Setup(target);   // warning shown at once, first shot one second later
//   gunner->Stop();          // no more turning or shots, warning hidden
#pragma once

#include <glm/glm.hpp>

#include "engine/anim/parameter_hash.h"
#include "engine/core/core.h"
#include "engine/core/template.h"
#include "game/enemies/enemy.h"

namespace engine {
class ParticleSystem;
}

namespace Quorral {

class ShootingEnemy : public Enemy {
public:
  explicit ShootingEnemy(EnemyKind tag) : Enemy(tag) {}
  // Scene settings.
  engine::NodeTemplate bulletPrefab;            // each shot builds a copy
  engine::Ref<engine::Node> bulletSpawnPoint;   // where bullets appear (the gun's mouth)
  engine::Ref<engine::ParticleSystem> shootParticleSystem;  // muzzle flash, may be absent
  engine::Ref<engine::Node> dangerPanelContainer;            // the warning sign: scale 1 shown, 0 hidden
  float targetingSpeed = 0;       // degrees per second, greatest turn
  float timeBetweenShooting = 0;  // seconds between shots
  float shootForce = 0;           // world units per second given to each bullet
  float shootDeviation = 0;       // world units, greatest aiming error per axis

  void EnableDangerPanel(bool enabled);
  void Shoot();

  // For the trace: each bullet right after its launch with the velocity it was given, and the
  // warning sign coming and going.
  engine::NamedEvent<"Bullet.Launched", engine::Node*, const glm::vec3&> OnShot;
  engine::NamedEvent<".OnWarning", bool> OnWarning;  // written after the gunner's kind

  float FireTimer() const { return fireTimer; }
  bool DangerPanelIsActive() const { return dangerPanelIsActive; }

protected:
  // Arming shared by both kinds: the first shot comes one second after it, with the warning shown.
  void Arm(engine::Node* newTarget);
  void Disarm();
  // Turn, timer and warning of one frame; true once the timer allows a shot.
  bool AimStep();
  // The shot of a frame in which the kind lets it go: the warning goes and the timer starts again.
  void Fire();

  float fireTimer = 0;
  engine::ParameterId animTargetingParameterId = engine::parameterId("Targeting");
  engine::ParameterId animAttackParameterId = engine::parameterId("Attack");
  bool dangerPanelIsActive = false;
  int shots = 0;  // numbers the bullets' names
};

}  // namespace Quorral
