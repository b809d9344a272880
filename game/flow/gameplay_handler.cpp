#include "game/flow/gameplay_handler.h"

#include "game/bonus/bonus_game.h"
#include "game/camera/camera_controller.h"
#include "game/enemies/enemy.h"
#include "game/path/waypoint.h"
#include "game/player/lasso.h"

namespace Quorral {

namespace {
constexpr double BONUS_COMPLETION_REAL_SECONDS = 2.0;
}  // namespace

void GameplayHandler::ensureLists() {
  if (!currentEnemies) currentEnemies = std::make_shared<EnemyList>();
  if (!currentEnemiesTargets) currentEnemiesTargets = std::make_shared<EnemyList>();
}

void GameplayHandler::start() {
  ensureLists();
  if (!tempCenterTransform) {
    tempCenterTransform = scene().createNode("tempCenterTransform", &node());
    tempCenterTransform->setPosition(node().position());
  }
}

void GameplayHandler::onDestroy() {
  if (character) {
    character->OnMovementFinished.unsubscribe(this, &GameplayHandler::Character_OnMovementFinished);
    character->OnJumpFinished.unsubscribe(this, &GameplayHandler::Character_OnJumpFinished);
  }
  if (bonusGame) {
    bonusGame->OnHitting.unsubscribe(this, &GameplayHandler::BonusGame_OnHitting);
    bonusGame->OnMissing.unsubscribe(this, &GameplayHandler::BonusGame_OnMissing);
  }
}

Waypoint* GameplayHandler::waypointAt(int index) const {
  if (!waypoints || index < 0 || index >= static_cast<int>(waypoints->size())) return nullptr;
  return (*waypoints)[static_cast<std::size_t>(index)].get();
}

int GameplayHandler::waypointCount() const { return waypoints ? static_cast<int>(waypoints->size()) : 0; }

float GameplayHandler::legLength(int from) const {
  Waypoint* a = waypointAt(from);
  Waypoint* b = waypointAt(from + 1);
  return a && b ? glm::distance(a->node().position(), b->node().position()) : 0.0f;
}

void GameplayHandler::Setup(Quorral::Character* c, std::shared_ptr<WaypointList> path, CameraController* camera,
                            BonusGame* bonus) {
  ensureLists();
  cameraController = camera;
  character = c;
  waypoints = path ? std::move(path) : std::make_shared<WaypointList>();
  if (engine::present(bonus)) {
    bonusGameAvailable = true;
    bonusGame = bonus;
  }
  currentWaypointNumber = 0;
  totalDistance = 0;
  for (int i = 1; i < waypointCount(); ++i) totalDistance += legLength(i - 1);
  OnDistanceTraveled.raise(0.0f, totalDistance);
  if (cameraController) cameraController->Setup(c);
}

void GameplayHandler::StartProcess() {
  if (inProcessing) return;
  inProcessing = true;
  ensureLists();
  CalculateDistanceCovered();
  ProcessNextPosition();
}

void GameplayHandler::CalculateDistanceCovered() {
  distanceСovered = 0;
  for (int i = 0; i < currentWaypointNumber; ++i) distanceСovered += legLength(i);
}

bool GameplayHandler::GetEnemiesKilledStatus() const {
  for (auto& e : *currentEnemies)
    if (e && !e->Killed()) return false;
  return true;
}

void GameplayHandler::placeCenter() {
  if (!tempCenterTransform) return;
  if (auto centre = framingCentre(*currentEnemiesTargets)) tempCenterTransform->setPosition(*centre);
}

void GameplayHandler::ProcessNextPosition() {
  if (!character || character->Killed()) return;
  const int c = currentWaypointNumber;
  if (c >= waypointCount() - 1) {
    endOfPath();
    return;
  }
  CalculateDistanceCovered();
  character->DisableTargeting();
  Waypoint* w = waypointAt(c);
  Waypoint* n = waypointAt(c + 1);
  if (!w || !n) return;  // a destroyed waypoint: the path cannot go on
  const glm::vec3 next = n->node().position();

  if (w->ActionType() == WaypointActionType::Movement) {
    character->OnMovementFinished.subscribe(this, &GameplayHandler::Character_OnMovementFinished);
    pathFinished = false;
    allowDistanceHandle = true;
    if (w->MovementType() == MovementType::Walking) character->Walking(next);
    else character->Running(next);

    auto& targets = w->TargetEnemies();
    if (targets.empty()) {
      character->LookTo(n->node());
      character->SetTargetsEnemies(std::make_shared<EnemyList>());
    } else {
      for (std::size_t i = 0; i < targets.size();) {
        if (!targets[i] || targets[i]->Killed()) targets.erase(targets.begin() + static_cast<std::ptrdiff_t>(i));
        else ++i;
      }
      if (!targets.empty()) {
        currentEnemies = std::make_shared<EnemyList>(targets.begin(), targets.end());
        currentEnemiesTargets = std::make_shared<EnemyList>(targets.begin(), targets.end());
        character->EnableTargeting(currentEnemiesTargets);
        placeCenter();
        if (cameraController) cameraController->LookTarget(tempCenterTransform.get(), currentEnemiesTargets);
        for (auto& e : *currentEnemies) e->OnKilled.subscribe(this, &GameplayHandler::Enemy_OnKilled);
      }
    }
    if (w->Action() && !currentEnemies->empty()) w->Action()->Enable();
    return;
  }

  if (w->ActionType() == WaypointActionType::Jump) {
    character->OnJumpFinished.subscribe(this, &GameplayHandler::Character_OnJumpFinished);
    pathFinished = false;
    allowDistanceHandle = true;
    character->LookTo(n->node());
    character->Jump(next, w->JumpType(), w->JumpHeight());
  }
}

void GameplayHandler::closeEncounter() {
  if (Waypoint* w = waypointAt(currentWaypointNumber))
    for (auto& e : w->TargetEnemies())
      if (e) e->OnKilled.unsubscribe(this, &GameplayHandler::Enemy_OnKilled);
  currentEnemies->clear();
  if (Waypoint* w = waypointAt(currentWaypointNumber))
    if (w->Action()) w->Action()->Disable();
}

void GameplayHandler::Character_OnMovementFinished() { arrived(false); }
void GameplayHandler::Character_OnJumpFinished() { arrived(true); }

void GameplayHandler::arrived(bool landing) {
  if (!character || character->Killed()) return;
  if (landing) character->OnJumpFinished.unsubscribe(this, &GameplayHandler::Character_OnJumpFinished);
  else character->OnMovementFinished.unsubscribe(this, &GameplayHandler::Character_OnMovementFinished);
  pathFinished = true;
  allowDistanceHandle = false;
  if (!landing) character->Idle();

  if (currentEnemies->empty()) {
    ++currentWaypointNumber;
    if (!landing && cameraController) cameraController->LookAhead();
    ProcessNextPosition();
    return;
  }
  if (GetEnemiesKilledStatus()) {
    closeEncounter();
    ++currentWaypointNumber;
    ProcessNextPosition();
    return;
  }
  // The character stops to fight: arm the encounter against it.
  if (!landing) character->Idle();
  character->EnableTargeting(currentEnemiesTargets);
  const EnemyList armed = *currentEnemies;  // an enemy's Setup may end the encounter
  for (auto& e : armed)
    if (e) e->Setup(character->TargetForEnemies());
}

void GameplayHandler::Enemy_OnKilled(Enemy* killedEnemy) {
  if (killedEnemy) killedEnemy->OnKilled.unsubscribe(this, &GameplayHandler::Enemy_OnKilled);
  if (!character || character->Killed()) return;
  if (pathFinished && GetEnemiesKilledStatus()) {
    if (Waypoint* w = waypointAt(currentWaypointNumber))
      for (auto& e : w->TargetEnemies())
        if (e) e->OnKilled.unsubscribe(this, &GameplayHandler::Enemy_OnKilled);
    if (cameraController) cameraController->LookAhead();
    currentEnemies->clear();
    currentEnemiesTargets->clear();
    if (Waypoint* w = waypointAt(currentWaypointNumber))
      if (w->Action()) w->Action()->Disable();
    ++currentWaypointNumber;
    ProcessNextPosition();
    return;
  }
  auto& targets = *currentEnemiesTargets;
  for (std::size_t i = 0; i < targets.size();) {
    if (!targets[i] || targets[i]->Killed()) targets.erase(targets.begin() + static_cast<std::ptrdiff_t>(i));
    else ++i;
  }
  if (!targets.empty()) {
    placeCenter();
    character->EnableTargeting(currentEnemiesTargets);
    if (cameraController) cameraController->LookTarget(tempCenterTransform.get(), currentEnemiesTargets);
  } else if (cameraController) {
    cameraController->LookAhead();
  }
}

void GameplayHandler::endOfPath() {
  if (!bonusGame) {
    character->Victory();
    if (cameraController) cameraController->Finish();
    OnLevelCompleted.raise();
    StopProcess();
    return;
  }
  if (auto* lasso = character->Lasso()) lasso->ForceThrowing();
  bonusGame->OnHitting.subscribe(this, &GameplayHandler::BonusGame_OnHitting);
  bonusGame->OnMissing.subscribe(this, &GameplayHandler::BonusGame_OnMissing);
  bonusGame->Setup(character.get());
  bonusGame->StartProcess();
}

void GameplayHandler::BonusGame_OnHitting(int coins) {
  if (bonusGame) {
    bonusGame->OnHitting.unsubscribe(this, &GameplayHandler::BonusGame_OnHitting);
    bonusGame->OnMissing.unsubscribe(this, &GameplayHandler::BonusGame_OnMissing);
  }
  if (character) character->Victory();
  OnHittingInBonusGame.raise(coins);
  startRoutine(LevelCompleteWithDuration());
}

engine::Routine GameplayHandler::LevelCompleteWithDuration() {
  // Real time: the slow motion the hit starts must not stretch the wait.
  co_await engine::waitRealSeconds(BONUS_COMPLETION_REAL_SECONDS);
  if (cameraController) cameraController->Finish();
  OnLevelCompleted.raise();
  StopProcess();
}

void GameplayHandler::BonusGame_OnMissing() {
  if (bonusGame) {
    bonusGame->OnHitting.unsubscribe(this, &GameplayHandler::BonusGame_OnHitting);
    bonusGame->OnMissing.unsubscribe(this, &GameplayHandler::BonusGame_OnMissing);
  }
  if (character) character->Victory();
  if (cameraController) cameraController->Finish();
  OnLevelCompleted.raise();
  StopProcess();
}

void GameplayHandler::StopProcess() {
  inProcessing = false;
  ensureLists();
  if (!currentEnemies->empty()) {
    if (GetEnemiesKilledStatus()) {
      closeEncounter();
      currentWaypointNumber = 0;
    }
    const EnemyList survivors = *currentEnemies;
    for (auto& e : survivors)
      if (e && !e->Killed()) e->Stop();
  }
  if (character) {
    character->Idle();
    character->Stop();
  }
  allowDistanceHandle = false;
}

void GameplayHandler::update() {
  if (!allowDistanceHandle || !OnDistanceTraveled.hasListeners() || !character) return;
  Waypoint* from = waypointAt(currentWaypointNumber);
  if (!from) return;
  tempDistance = glm::distance(from->node().position(), character->node().position());
  OnDistanceTraveled.raise(tempDistance + distanceСovered, totalDistance);
}

}  // namespace Quorral
