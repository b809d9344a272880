#include "app/level_player.h"

#include "game/camera/camera_controller.h"
#include "game/camera/time_manager.h"
#include "game/flow/level.h"

namespace app {

void LevelPlayer::start() {
  if (!level) return;
  level->OnLevelLoaded.subscribe(this, &LevelPlayer::Level_OnLevelLoaded);
  level->OnLevelCompleted.subscribe(this, &LevelPlayer::Level_OnLevelEnded);
  level->OnLevelLosing.subscribe(this, &LevelPlayer::Level_OnLevelLosing);
  // Built after the level: it has already raised its loaded event.
  if (level->CurrentState() != Quorral::Level::State::Created) Level_OnLevelLoaded();
}

void LevelPlayer::onDestroy() {
  if (!level) return;
  level->OnLevelLoaded.unsubscribe(this, &LevelPlayer::Level_OnLevelLoaded);
  level->OnLevelCompleted.unsubscribe(this, &LevelPlayer::Level_OnLevelEnded);
  level->OnLevelLosing.unsubscribe(this, &LevelPlayer::Level_OnLevelLosing);
}

// As the game shows a loss: the camera freezes and pushes in with a shake.
void LevelPlayer::Level_OnLevelLosing() {
  if (cameraController && !ended) {
    cameraController->Active(false);
    cameraController->Shake();
  }
  Level_OnLevelEnded();
}

void LevelPlayer::Level_OnLevelLoaded() {
  if (auto* time = Quorral::TimeManager::Instance()) time->ResumeNormalTime();
  level->Setup(cameraController.get());
  if (cameraController) cameraController->Active(true);
  level->StartLevel();
}

void LevelPlayer::Level_OnLevelEnded() {
  if (ended) return;
  ended = true;
  if (replay) {
    startRoutine(Replay());
  } else if (onFinished) {
    onFinished();
  }
}

engine::Routine LevelPlayer::Replay() {
  co_await engine::waitRealSeconds(REPLAY_AFTER_REAL_SECONDS);
  engine().loadScene(scene().buildIndex());
}

}  // namespace app
