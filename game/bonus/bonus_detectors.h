// The bonus game's two trigger volumes. Each reports the first touch of its bonus enemy's body (any
// collider on the enemy's node or below it: a ragdoll bone counts as the enemy) and then removes its
// own node. Touches by anything else are ignored.
#pragma once

#include "engine/core/core.h"
#include "game/enemies/enemy.h"

namespace engine {
class Collider;
}

namespace Quorral {

// The enemy a collider belongs to: on its node or the nearest ancestor; null for none.
Enemy* ownerEnemy(engine::Collider& collider);

// The magnet at the target: a touch is a hit.
class BonusBodyPartsMagnit : public engine::Component {
public:
  engine::Event<> OnHitting;
  engine::Ref<Enemy> targetEnemy;  // the bonus enemy; unset: a collider of no enemy counts

  void onTriggerBegin(engine::Collider& other) override;
};

// The miss volume: a touch is a miss, unless the throw has already hit (Stop()).
class BonusMissObjectHandler : public engine::Component {
public:
  engine::Event<> OnMissed;
  engine::Ref<Enemy> targetEnemy;

  void Stop() { stopped = true; }
  bool Stopped() const { return stopped; }

  void onTriggerBegin(engine::Collider& other) override;

private:
  bool stopped = false;
};

}  // namespace Quorral
