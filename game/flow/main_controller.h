// MainController: the conductor of the game scene. It wires the window buttons and the level
// manager's events once, asks for the first level and answers each turn of play: loaded, start,
// completed, lost, restart and continue. It keeps no level state: the level number and coins live in
// the stored progress, the level in the level manager.
//
// Written over the level, camera controller and slow-motion types so that the flow is one piece of
// code whatever plays the level:
//   level:  events OnCoinsAvailable(int), OnProgressUpdated(LevelProgress); Character()->Lasso()->OnRotating;
//           Setup(camera), StartLevel()
//   camera: Active(bool), ThrowingMode(bool), Shake()
//   time:   Instance() (may be null), ResumeNormalTime()
#pragma once

#include "engine/haptics/haptics.h"
#include "engine/render/particle_system.h"
#include "engine/tween/tween.h"
#include "game/base/level_progress.h"
#include "game/base/settings.h"
#include "game/base/statistics.h"
#include "game/flow/level_manager.h"
#include "game/flow/scene_ui.h"
#include "game/ui/game_window.h"
#include "game/ui/losing_window.h"
#include "game/ui/my_button.h"
#include "game/ui/victory_window.h"

namespace Quorral {

// The frame rate the game asks the platform for.
inline constexpr int TARGET_FRAME_RATE = 60;
inline constexpr int WIN_VIBRATION_MS = 30;

template <class LevelT, class CameraT, class TimeT>
class BasicMainController : public engine::Component {
public:
  using LevelManagerT = BasicLevelManager<LevelT>;

  // Scene settings.
  engine::Ref<Quorral::SceneUI> sceneUI;
  engine::Ref<LevelManagerT> levelManager;
  engine::Ref<engine::ParticleSystem> fireworksParticleSystem;
  engine::Ref<CameraT> cameraController;

  void onAttach() override { engine().setTargetFrameRate(TARGET_FRAME_RATE); }

  void start() override {
    GameWindow* game = sceneUI->GameWindow();
    game->RestartButton()->OnClick.subscribe(this, &BasicMainController::RestartGame);
    game->StartButton()->OnClick.subscribe(this, &BasicMainController::StartButton_OnClick);
    sceneUI->VictoryWindow()->ContinueButton()->OnClick.subscribe(this, &BasicMainController::StartGame);
    sceneUI->LosingWindow()->RestartButton()->OnClick.subscribe(this, &BasicMainController::RestartGame);
    levelManager->OnLevelLoaded.subscribe(this, &BasicMainController::LevelManager_OnLevelLoaded);
    levelManager->OnLevelCompleted.subscribe(this, &BasicMainController::LevelManager_OnLevelCompleted);
    levelManager->OnLevelNotPassed.subscribe(this, &BasicMainController::LevelManager_OnLevelNotPassed);
    StartGame();
  }

  void StartGame() { levelManager->startRoutine(levelManager->LoadLevelWithDuration()); }

  void StartButton_OnClick() {
    if (LevelT* level = levelManager->CurrentLevel()) level->StartLevel();
    sceneUI->GameWindow()->StartButton()->Enable(false);
    sceneUI->GameWindow()->ShowLevelNumber();
  }

  void RestartGame() {
    Detach();
    engine::tween::clear(engine());
    levelManager->startRoutine(levelManager->LoadLevelWithDuration());
    sceneUI->LosingWindow()->Enable(false);
    sceneUI->GameWindow()->Enable(true);
  }

  void LevelManager_OnLevelLoaded() {
    if (TimeT* time = TimeT::Instance()) time->ResumeNormalTime();
    if (cameraController) cameraController->Active(true);
    if (auto* fx = fireworksParticleSystem.get()) {
      fx->stop();
      fx->node().setActive(false);
    }
    Attach();
    if (LevelT* level = levelManager->CurrentLevel()) level->Setup(cameraController.get());
    sceneUI->VictoryWindow()->Enable(false);
    sceneUI->GameWindow()->StartButton()->Enable(true);
    sceneUI->GameWindow()->Enable(true);
  }

  void LevelManager_OnLevelCompleted() {
    Detach();
    if (auto* fx = fireworksParticleSystem.get()) {
      fx->node().setActive(true);
      if (!fx->isPlaying()) fx->play();
    }
    sceneUI->GameWindow()->Enable(false);
    sceneUI->VictoryWindow()->Enable(true);
    Statistics::Level(Statistics::Level() + 1);
    engine().template system<engine::Haptics>().vibrate(WIN_VIBRATION_MS);
  }

  void LevelManager_OnLevelNotPassed() {
    Detach();
    if (CameraT* camera = cameraController.get()) {
      camera->Active(false);
      camera->Shake();
    }
    sceneUI->GameWindow()->Enable(false);
    sceneUI->LosingWindow()->Enable(true);
    if (Settings::VibrationEnabled()) engine().template system<engine::Haptics>().play(engine::HapticPreset::Failure);
  }

  void CurrentLevel_OnCoinsAvailable(int coins) {
    sceneUI->GameWindow()->ShowAddedCoins(coins);
    sceneUI->VictoryWindow()->AddCoins(coins);
  }

  void CurrentLevel_OnProgressUpdated(LevelProgress levelProgress) { sceneUI->GameWindow()->UpdateProgressBar(levelProgress); }

  void Lasso_OnRotating(bool value) {
    if (cameraController) cameraController->ThrowingMode(value);
  }

private:
  auto* LassoOf(LevelT& level) {
    auto* character = level.Character();
    return character ? character->Lasso() : nullptr;
  }

  // The level in play is the one listened to; a detach reaches the same objects, while they live.
  void Attach() {
    LevelT* level = levelManager->CurrentLevel();
    if (!level) return;
    attached = level;
    level->OnCoinsAvailable.subscribe(this, &BasicMainController::CurrentLevel_OnCoinsAvailable);
    level->OnProgressUpdated.subscribe(this, &BasicMainController::CurrentLevel_OnProgressUpdated);
    if (auto* lasso = LassoOf(*level)) lasso->OnRotating.subscribe(this, &BasicMainController::Lasso_OnRotating);
  }

  void Detach() {
    LevelT* level = attached.get();
    attached.reset();
    if (!level) return;
    level->OnCoinsAvailable.unsubscribe(this, &BasicMainController::CurrentLevel_OnCoinsAvailable);
    level->OnProgressUpdated.unsubscribe(this, &BasicMainController::CurrentLevel_OnProgressUpdated);
    if (auto* lasso = LassoOf(*level)) lasso->OnRotating.unsubscribe(this, &BasicMainController::Lasso_OnRotating);
  }

  engine::Ref<LevelT> attached;
};

}  // namespace Quorral
