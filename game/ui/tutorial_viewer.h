// TutorialViewer: the first level's three hints. A pointing hand follows a world object while time is
// held slow and the camera narrows its view: what to catch first (on approach), where to hurl it (while
// it swings), what to catch next (on approach to the tutorial enemy). The listed gunners never fire in
// this level. Completing the level stores "TutorialViewed"; from then on the tutorial switches itself off.
// A loss closes it at normal speed, the flag unset.
//
//   auto* tutorial = levelRoot->createChild("Tutorial")->addComponent<TutorialViewer>();
//   tutorial->handContainer = hand; tutorial->container = panelGroup; tutorial->enemy = lastEnemy; ...
#pragma once

#include <vector>

#include "engine/core/core.h"

namespace engine {
class Camera;
class CanvasGroup;
}  // namespace engine

namespace Quorral {

class Character;
class Enemy;
class Lasso;
class LevelRoot;
class StaticEnemy;

class TutorialViewer : public engine::Component {
public:
  static constexpr float APPROACH_DISTANCE = 5;  // world units from a target that bring up its hint
  static constexpr float QUICK_FADE = 0.25f;     // seconds

  // Scene settings.
  engine::Ref<engine::Node> handContainer;  // screen space
  engine::Ref<engine::CanvasGroup> container;
  engine::Ref<engine::Node> firstTargetObject;
  engine::Ref<engine::Node> secondTargetObject;
  engine::Ref<Quorral::Enemy> enemy;
  float originalFOV = 60;          // degrees
  float originalFOVDuration = 0.5f;  // seconds
  float targetFOV = 50;            // degrees
  float targetFOVDuration = 0.5f;  // seconds
  std::vector<engine::Ref<StaticEnemy>> staticEnemies;

  // For those who watch (the sounds): a hint comes up.
  engine::Event<> OnHintShown;

  bool Begined() const { return begined; }
  bool FirstStepCompleted() const { return firstStepCompleted; }
  bool SecondStepCompleted() const { return secondStepCompleted; }

  void start() override;
  void update() override;
  void onDestroy() override;

private:
  void Level_OnLevelCompleted();
  void Level_OnLevelLosing();
  void Enemy_OnKilled(Enemy* killed);
  void Lasso_OnRotating(bool rotating);
  void ShowHint();
  void HideHint();
  void PlaceHand(engine::Node* target);
  bool Near(engine::Node* target) const;
  void zoomTo(float fieldOfView, float seconds);
  void unsubscribe();

  engine::Ref<Quorral::LevelRoot> level;  // the Level
  engine::Ref<Quorral::Character> character;
  engine::Ref<engine::Camera> camera;
  engine::Ref<Quorral::Lasso> lasso;
  bool begined = false;
  bool firstStepCompleted = false;
  bool secondStepCompleted = false;
};

}  // namespace Quorral
