// StaticEnemy: the gunner. It stands at its post; once armed it turns toward its target, shows its
// warning sign for the last second before each shot and fires a bullet every timeBetweenShooting
// seconds. BanShots() (the tutorial) keeps the aiming and the warning but forbids the shots. It dies
// like the plain kinds: impact rule, standard death, settling.
#pragma once

#include <cstdint>

#include "game/enemies/shooting_enemy.h"

namespace Quorral {

class StaticEnemy : public ShootingEnemy {
public:
  StaticEnemy() : ShootingEnemy(EnemyKind::Gunner) {}
  std::uint32_t damageLayers = 0;  // layer mask: contacts that can kill it

  void Setup(engine::Node* target) override;  // refused once caught or dead
  void Stop() override;
  void Kill() override;
  void AddForce(const glm::vec3& direction) override;
  void BanShots() { banShots = true; }
  bool ShotsBanned() const { return banShots; }

  void update() override;
  void onContactBegin(const engine::Collision& collision) override;

private:
  bool banShots = false;
};

}  // namespace Quorral
