#include "game/flow/level.h"

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "game/bonus/bonus_game.h"
#include "game/camera/camera_controller.h"
#include "game/flow/gameplay_handler.h"
#include "game/player/character.h"

namespace Quorral {

void Level::start() {
  state = State::Loaded;
  OnLevelLoaded.raise();
  levelProgress = LevelProgress{0, 0, 100};
}

void Level::onDestroy() { unsubscribePlayHandlers(); }

void Level::Setup(CameraController* cameraController) {
  if (cameraController && cameraTuning) cameraController->Apply(*cameraTuning);
  if (cameraController && cameraController->Camera() && fieldOfView) cameraController->Camera()->fieldOfView = *fieldOfView;
  if (gameplayHandler) gameplayHandler->Setup(character.get(), waypoints, cameraController, bonusGame.get());
  if (character && cameraController) character->Setup(cameraController->Camera());
  if (cameraController) cameraController->Settle();
}

void Level::subscribePlayHandlers() {
  if (subscribed) return;
  subscribed = true;
  if (character) character->OnKilled.subscribe(this, &Level::Character_OnKilled);
  if (gameplayHandler) {
    gameplayHandler->OnDistanceTraveled.subscribe(this, &Level::GameplayHandler_OnDistanceTraveled);
    gameplayHandler->OnLevelCompleted.subscribe(this, &Level::GameplayHandler_OnLevelCompleted);
    gameplayHandler->OnHittingInBonusGame.subscribe(this, &Level::GameplayHandler_OnHittingInBonusGame);
  }
}

void Level::unsubscribePlayHandlers() {
  if (!subscribed) return;
  subscribed = false;
  if (character) character->OnKilled.unsubscribe(this, &Level::Character_OnKilled);
  if (gameplayHandler) {
    gameplayHandler->OnDistanceTraveled.unsubscribe(this, &Level::GameplayHandler_OnDistanceTraveled);
    gameplayHandler->OnLevelCompleted.unsubscribe(this, &Level::GameplayHandler_OnLevelCompleted);
    gameplayHandler->OnHittingInBonusGame.unsubscribe(this, &Level::GameplayHandler_OnHittingInBonusGame);
  }
}

void Level::StartLevel() {
  subscribePlayHandlers();
  state = State::Playing;
  levelProgress.CurrentValue = 0;
  levelProgress.MaxValue = 0;
  if (gameplayHandler) gameplayHandler->StartProcess();
  if (character) character->Enable(true);
}

void Level::StopLevel() {
  unsubscribePlayHandlers();
  state = State::Stopped;
  if (character) character->Enable(false);
  if (gameplayHandler) gameplayHandler->StopProcess();
}

void Level::GameplayHandler_OnDistanceTraveled(float current, float total) {
  levelProgress.CurrentValue = current;
  levelProgress.MaxValue = total;
  OnProgressUpdated.raise(levelProgress);
}

void Level::GameplayHandler_OnHittingInBonusGame(int coinsCount) {
  if (coinsCount >= 1) OnCoinsAvailable.raise(coinsCount);
}

void Level::GameplayHandler_OnLevelCompleted() {
  unsubscribePlayHandlers();
  state = State::Completed;
  if (character) character->Enable(false);
  OnLevelCompleted.raise();
}

void Level::Character_OnKilled() {
  unsubscribePlayHandlers();
  state = State::Lost;
  OnLevelLosing.raise();
  if (character) character->Enable(false);
  if (gameplayHandler) gameplayHandler->StopProcess();
}

void Level::update() { developerKeys(); }

void Level::developerKeys() {
  auto* input = engine().findSystem<engine::Input>();
  if (!input) return;
  if (input->keyPressed(engine::Key::Space)) OnLevelCompleted.raise();
  if (input->keyPressed(engine::Key::Backspace)) OnLevelLosing.raise();
  if (input->keyPressed(engine::Key::Num1)) {
    levelProgress.CurrentValue = 10;
    OnProgressUpdated.raise(levelProgress);
  }
  if (input->keyPressed(engine::Key::Num2)) {
    levelProgress.CurrentValue = 20;
    OnProgressUpdated.raise(levelProgress);
  }
}

}  // namespace Quorral
