// BonusGame: the end-of-level target throw. The gameplay handler calls Setup(character) and
// StartProcess(); the platform lifts the character, the bonus enemy grows into view, then the target
// and the magnet grow and the target's collider comes on. The player catches the enemy with the lasso
// and hurls it: the magnet's first touch is a hit (OnHitting with the coins drawn), the miss volume's
// first touch a miss (OnMissing). It reports once.
#pragma once

#include "engine/core/core.h"
#include "game/bonus/bonus_detectors.h"
#include "game/bonus/bonus_point_handler.h"
#include "game/enemies/enemy.h"

namespace engine {
class Collider;
}

namespace Quorral {

class Character;

class BonusGame : public engine::Component {
public:
  static constexpr float READY_SCALE = 14;       // the target and the magnet at full size
  static constexpr float GROW_SECONDS = 0.25f;   // the enemy, the target and the magnet grow this fast

  engine::NamedEvent<"BonusGame.OnHitting", int> OnHitting;
  engine::NamedEvent<"BonusGame.OnMissing"> OnMissing;

  // Scene settings.
  engine::Ref<Quorral::Enemy> enemy;
  engine::Ref<BonusPointHandler> pointHandler;
  engine::Ref<BonusMissObjectHandler> missObjectHandler;
  engine::Ref<engine::Node> platformTransform;
  engine::Ref<engine::Node> magnitObject;
  engine::Ref<engine::Node> targetObject;
  engine::Ref<engine::Collider> targetCollider;
  float endHeightPlatform = 0;  // world units the platform rises
  float fadeDuration = 0;       // seconds the rise takes

  void Setup(Character* character);
  void StartProcess();

  Quorral::Enemy* Enemy() const { return enemy.get(); }
  BonusPointHandler* PointHandler() const { return pointHandler.get(); }
  bool Reported() const { return reported; }

  void start() override;
  void update() override;
  void onDestroy() override;

private:
  void PointHandler_OnHitting(int coinsCount);
  void MissObjectHandler_OnMissed();
  void unsubscribe();
  void targetReady();

  engine::Ref<Character> character;
  bool listening = false;
  bool enemyWatched = false;  // the bonus enemy was there at Setup
  bool reported = false;
};

}  // namespace Quorral
