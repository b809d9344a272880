// BonusShatter: the bullseye bursting on a bonus hit. It waits hidden at the magnet's centre; when the
// bonus game reports a hit it shows its shards, flings them outward and throws a shower of sparkles.
#pragma once

#include "engine/core/core.h"

namespace Quorral {

class BonusGame;

class BonusShatter : public engine::Component {
public:
  engine::Ref<BonusGame> bonusGame;
  float burstSpeed = 7;  // metres per second, shards flung outward

  bool Burst() const { return burst; }

  void start() override;
  void onDestroy() override;

private:
  void BonusGame_OnHitting(int coins);
  bool burst = false;
};

}  // namespace Quorral
