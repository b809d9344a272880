#include "game/player/destroyer.h"

#include "engine/physics/physics.h"
#include "game/enemies/enemy.h"
#include "game/flow/constants.h"

namespace Quorral {

void Destroyer::onTriggerBegin(engine::Collider& other) {
  engine::Node& entered = other.node();
  if (entered.layer() == Constants::LayersIds::ENEMY_ID)
    if (auto* enemy = entered.getComponentInParent<Enemy>()) enemy->Kill();
  scene().destroy(&entered);
}

}  // namespace Quorral
