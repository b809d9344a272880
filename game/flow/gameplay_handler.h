// GameplayHandler: drives one level's play. It moves the character along the path one leg at a time
// (run, walk or jump), opens the encounter of a leg whose waypoint lists living enemies, holds the
// character at the stop until they are all dead, reports the distance covered each frame of travel,
// and at the end of the path celebrates or hands over to the bonus game.
//
//   handler->OnLevelCompleted.subscribe(this, &Level::GameplayHandler_OnLevelCompleted);
//   handler->Setup(character, level->Waypoints(), cameraController, bonusGame);
//   handler->StartProcess();
//
// It has no timer: it advances only when the character arrives or lands, an enemy dies or the bonus
// game reports. The living targets of an encounter are one shared list: the character's targeting and
// the camera's framing hold the very same object, so a removal here is seen there at once.
#pragma once

#include <memory>

#include "engine/core/core.h"
#include "game/flow/level.h"
#include "game/player/character.h"

namespace Quorral {

class BonusGame;
class CameraController;
class Enemy;

class GameplayHandler : public engine::Component {
public:
  engine::NamedEvent<"GameplayHandler.OnHittingInBonusGame", int> OnHittingInBonusGame;
  engine::NamedEvent<"GameplayHandler.OnDistanceTraveled", float, float> OnDistanceTraveled;  // current, total: world units along the path
  engine::NamedEvent<"GameplayHandler.OnLevelCompleted"> OnLevelCompleted;

  void Setup(Quorral::Character* character, std::shared_ptr<WaypointList> waypoints, CameraController* cameraController,
             BonusGame* bonusGame);
  void StartProcess();
  void StopProcess();

  bool InProcessing() const { return inProcessing; }
  void SetInProcessing(bool value) { inProcessing = value; }

  // Read by tests, the trace and the overlay.
  int CurrentWaypointNumber() const { return currentWaypointNumber; }
  const std::shared_ptr<EnemyList>& CurrentEnemies() const { return currentEnemies; }
  const std::shared_ptr<EnemyList>& CurrentEnemiesTargets() const { return currentEnemiesTargets; }
  engine::Node* CenterTransform() const { return tempCenterTransform.get(); }
  bool PathFinished() const { return pathFinished; }
  bool AllowDistanceHandle() const { return allowDistanceHandle; }
  bool BonusGameAvailable() const { return bonusGameAvailable; }
  float TotalDistance() const { return totalDistance; }
  float DistanceCovered() const { return distanceСovered; }

  void start() override;
  void update() override;
  void onDestroy() override;

private:
  void ProcessNextPosition();
  void CalculateDistanceCovered();
  bool GetEnemiesKilledStatus() const;
  void placeCenter();
  void closeEncounter();
  void endOfPath();
  void arrived(bool landing);

  void Character_OnMovementFinished();
  void Character_OnJumpFinished();
  void Enemy_OnKilled(Enemy* killedEnemy);
  void BonusGame_OnHitting(int coins);
  void BonusGame_OnMissing();
  engine::Routine LevelCompleteWithDuration();

  Waypoint* waypointAt(int index) const;
  int waypointCount() const;
  float legLength(int from) const;
  void ensureLists();

  engine::Ref<CameraController> cameraController;
  engine::Ref<Quorral::Character> character;
  std::shared_ptr<WaypointList> waypoints = std::make_shared<WaypointList>();
  engine::Ref<BonusGame> bonusGame;
  int currentWaypointNumber = 0;
  std::shared_ptr<EnemyList> currentEnemies;
  std::shared_ptr<EnemyList> currentEnemiesTargets;
  engine::Ref<engine::Node> tempCenterTransform;
  bool pathFinished = false;
  bool allowDistanceHandle = false;
  bool bonusGameAvailable = false;
  float tempDistance = 0;
  float distanceСovered = 0;
  float totalDistance = 0;
  bool inProcessing = false;
};

}  // namespace Quorral
