// Rusher: once armed it marks where the character stands and charges there in a straight line at its
// running speed, without turning on the way; there it stands idle. Its touch kills the character.
#pragma once

#include <glm/glm.hpp>

#include "game/enemies/melee_enemy.h"

namespace Quorral {

class Rusher : public MeleeEnemy {
public:
  Rusher() : MeleeEnemy(EnemyKind::Rusher) {}

  void Setup(engine::Node* target) override;
  void Stop() override;
  void Kill() override;

  void update() override;

private:
  glm::vec3 goal{0};
};

}  // namespace Quorral
