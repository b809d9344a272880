#include "game/bonus/bonus_game.h"

#include "engine/physics/physics.h"
#include "engine/tween/tween.h"
#include "game/player/character.h"

namespace Quorral {

void BonusGame::start() {
  if (enemy) enemy->node().setLocalScale(glm::vec3(0));
  if (targetCollider) targetCollider->setEnabled(false);
}

void BonusGame::onDestroy() { unsubscribe(); }

void BonusGame::Setup(Character* c) {
  if (missObjectHandler) missObjectHandler->node().setActive(true);
  if (targetObject) targetObject->setActive(true);
  if (pointHandler) pointHandler->OnHitting.subscribe(this, &BonusGame::PointHandler_OnHitting);
  if (missObjectHandler) missObjectHandler->OnMissed.subscribe(this, &BonusGame::MissObjectHandler_OnMissed);
  listening = true;
  enemyWatched = enemy.present();
  character = c;
}

void BonusGame::StartProcess() {
  if (!platformTransform) return;
  if (character) character->node().setParent(platformTransform.get(), true);
  engine::Node& platform = *platformTransform;
  engine::tween::moveY(platform, platform.position().y + endHeightPlatform, fadeDuration)
      .bindTo(*this)
      .onComplete([this] {
        if (!enemy) return targetReady();
        engine::tween::scale(enemy->node(), 1.0f, GROW_SECONDS).bindTo(*this).onComplete([this] { targetReady(); });
      });
}

void BonusGame::targetReady() {
  if (targetObject) engine::tween::scale(*targetObject, READY_SCALE, GROW_SECONDS);
  if (magnitObject) engine::tween::scale(*magnitObject, READY_SCALE, GROW_SECONDS);
  if (pointHandler) pointHandler->ChangeParent();
  if (targetCollider) targetCollider->setEnabled(true);
}

void BonusGame::update() {
  // A bonus body that left the world (a removal volume took it) can never touch either volume.
  if (listening && enemyWatched && !enemy) MissObjectHandler_OnMissed();
}

void BonusGame::unsubscribe() {
  if (!listening) return;
  listening = false;
  if (pointHandler) pointHandler->OnHitting.unsubscribe(this, &BonusGame::PointHandler_OnHitting);
  if (missObjectHandler) missObjectHandler->OnMissed.unsubscribe(this, &BonusGame::MissObjectHandler_OnMissed);
}

void BonusGame::PointHandler_OnHitting(int coinsCount) {
  if (missObjectHandler) missObjectHandler->Stop();
  unsubscribe();
  reported = true;
  OnHitting.raise(coinsCount);
}

void BonusGame::MissObjectHandler_OnMissed() {
  unsubscribe();
  reported = true;
  OnMissing.raise();
}

}  // namespace Quorral
