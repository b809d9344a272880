#include "game/ui/tutorial_viewer.h"

#include <glm/glm.hpp>

#include "engine/render/camera.h"
#include "engine/render/render_tweens.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_tweens.h"
#include "game/base/level_root.h"
#include "game/base/statistics.h"
#include "game/base/time_manager.h"
#include "game/enemies/enemy.h"
#include "game/enemies/static_enemy.h"
#include "game/player/character.h"
#include "game/player/lasso.h"

namespace Quorral {

namespace {

void resumeNormalTime() {
  if (TimeManager* t = TimeManager::Instance()) t->ResumeNormalTime();
}

void holdSlowmotion() {
  if (TimeManager* t = TimeManager::Instance()) t->SetSlowmotion();
}

}  // namespace

void TutorialViewer::start() {
  if (Statistics::TutorialViewed()) {
    resumeNormalTime();
    node().setActive(false);
    return;
  }
  if (container) container->alpha = 0;
  level = getComponentInParent<LevelRoot>();
  if (level) level->OnLevelCompleted.subscribe(this, &TutorialViewer::Level_OnLevelCompleted);
  if (level) level->OnLevelLosing.subscribe(this, &TutorialViewer::Level_OnLevelLosing);
  camera = engine::Camera::main(scene());
  if (camera) camera->fieldOfView = originalFOV;
  if (level) character = level->Character();
  if (character) lasso = character->Lasso();
  if (enemy) enemy->OnKilled.subscribe(this, &TutorialViewer::Enemy_OnKilled);
  for (auto& gunner : staticEnemies)
    if (gunner) gunner->BanShots();
  if (lasso) lasso->OnRotating.subscribe(this, &TutorialViewer::Lasso_OnRotating);
  resumeNormalTime();
}

void TutorialViewer::onDestroy() { unsubscribe(); }

void TutorialViewer::unsubscribe() {
  if (level) level->OnLevelCompleted.unsubscribe(this, &TutorialViewer::Level_OnLevelCompleted);
  if (level) level->OnLevelLosing.unsubscribe(this, &TutorialViewer::Level_OnLevelLosing);
  if (enemy) enemy->OnKilled.unsubscribe(this, &TutorialViewer::Enemy_OnKilled);
  if (lasso) lasso->OnRotating.unsubscribe(this, &TutorialViewer::Lasso_OnRotating);
}

bool TutorialViewer::Near(engine::Node* target) const {
  if (!character || !target) return false;
  return glm::distance(character->node().position(), target->position()) <= APPROACH_DISTANCE;
}

void TutorialViewer::update() {
  bool enemyAlive = enemy && !enemy->Killed();
  engine::Node* enemyNode = enemy ? &enemy->node() : nullptr;
  if (!begined) {
    if (!firstStepCompleted) {
      if (Near(firstTargetObject.get())) ShowHint();
    } else if (!secondStepCompleted) {
      PlaceHand(secondTargetObject.get());
    } else if (enemyAlive) {
      if (Near(enemyNode)) ShowHint();
    } else {
      PlaceHand(enemyNode);
    }
    return;
  }
  if (!firstStepCompleted) PlaceHand(firstTargetObject.get());
  else if (!secondStepCompleted) PlaceHand(secondTargetObject.get());
  else PlaceHand(enemyNode);
}

void TutorialViewer::PlaceHand(engine::Node* target) {
  if (!handContainer || !target || !camera) return;
  glm::vec3 p = camera->worldToScreenPoint(target->position());  // top-left pixels, depth in metres
  glm::vec2 ui = engine().system<engine::UiSystem>().toUiWorld(glm::vec2(p.x, p.y));
  handContainer->setPosition(glm::vec3(ui, p.z));
}

void TutorialViewer::zoomTo(float fieldOfView, float seconds) {
  if (camera) engine::tween::fieldOfView(*camera, fieldOfView, seconds);
}

void TutorialViewer::ShowHint() {
  begined = true;
  if (container) engine::tween::fade(*container, 1, QUICK_FADE);
  holdSlowmotion();
  zoomTo(targetFOV, targetFOVDuration);
  if (container) engine::tween::fade(*container, 1, targetFOVDuration);
  OnHintShown.raise();
}

void TutorialViewer::HideHint() {
  if (container) engine::tween::fade(*container, 0, QUICK_FADE);
  resumeNormalTime();
  zoomTo(originalFOV, originalFOVDuration);
  if (container) engine::tween::fade(*container, 0, originalFOVDuration);
}

void TutorialViewer::Lasso_OnRotating(bool rotating) {
  if (rotating && !firstStepCompleted) {
    firstStepCompleted = true;
    holdSlowmotion();
    zoomTo(targetFOV, targetFOVDuration);
    if (container) engine::tween::fade(*container, 1, targetFOVDuration);
    OnHintShown.raise();
  } else if (!rotating && firstStepCompleted && !secondStepCompleted) {
    secondStepCompleted = true;
    HideHint();
    begined = false;
  } else if (rotating && firstStepCompleted && secondStepCompleted) {
    HideHint();
  }
}

void TutorialViewer::Enemy_OnKilled(Enemy*) {
  if (!container) {
    node().setActive(false);
    zoomTo(originalFOV, originalFOVDuration);
    resumeNormalTime();
    return;
  }
  engine::tween::fade(*container, 0, QUICK_FADE).bindTo(*this).onComplete([this] {
    node().setActive(false);
    zoomTo(originalFOV, originalFOVDuration);
    resumeNormalTime();
  });
}

void TutorialViewer::Level_OnLevelCompleted() {
  if (level) level->OnLevelCompleted.unsubscribe(this, &TutorialViewer::Level_OnLevelCompleted);
  Statistics::TutorialViewed(true);
  resumeNormalTime();
  // The completion stops every tween, a fade of the panel too: no hint may stay over the victory window.
  node().setActive(false);
}

// A loss during a hint must not leave the losing window slowed down under the hand; the flag stays unset.
void TutorialViewer::Level_OnLevelLosing() {
  unsubscribe();
  resumeNormalTime();
  node().setActive(false);
}

}  // namespace Quorral
