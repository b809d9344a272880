// Level: the root component of one level object. It knows the level's character, path, gameplay
// handler and bonus game, wires them when set up, starts play on request and turns what the gameplay
// handler and the character report into its five events.
//
//   level->OnLevelCompleted.subscribe(this, &LevelManager::Level_OnLevelCompleted);
//   level->Setup(cameraController);   // once OnLevelLoaded has been raised
//   level->StartLevel();              // the start tap
//
// States: Created -> Loaded (first frame) -> Playing (StartLevel) -> Completed | Lost | Stopped.
// Only Playing listens to the character and the gameplay handler. The developer keys (Space,
// Backspace, 1, 2) raise events directly in any state.
#pragma once

#include <memory>
#include <vector>

#include <optional>

#include "engine/core/core.h"
#include "game/base/level_progress.h"
#include "game/base/level_root.h"
#include "game/camera/camera_controller.h"

namespace Quorral {

class BonusGame;
class Character;
class GameplayHandler;
class Waypoint;

// A level's path in travel order; the gameplay handler holds the very same list.
using WaypointList = std::vector<engine::Ref<Waypoint>>;

class Level : public LevelRoot {
public:
  enum class State { Created, Loaded, Playing, Completed, Lost, Stopped };

  engine::NamedEvent<"Level.OnLevelLoaded"> OnLevelLoaded;  // OnLevelCompleted and OnLevelLosing: LevelRoot
  engine::NamedEvent<"Level.OnCoinsAvailable", int> OnCoinsAvailable;
  engine::NamedEvent<"Level.OnProgressUpdated", LevelProgress> OnProgressUpdated;

  // Scene settings.
  engine::Ref<Quorral::Character> character;
  std::shared_ptr<WaypointList> waypoints = std::make_shared<WaypointList>();
  engine::Ref<GameplayHandler> gameplayHandler;
  engine::Ref<BonusGame> bonusGame;
  std::optional<CameraTuning> cameraTuning;  // this level's camera offsets and speeds, given to the controller at Setup
  std::optional<float> fieldOfView;          // degrees, vertical; given to the controller's camera at Setup

  void Setup(CameraController* cameraController);
  void StartLevel();
  void StopLevel();

  Quorral::Character* Character() const override { return character.get(); }
  const std::shared_ptr<WaypointList>& Waypoints() const { return waypoints; }
  const LevelProgress& Progress() const { return levelProgress; }
  State CurrentState() const { return state; }

  void start() override;
  void update() override;
  void onDestroy() override;

private:
  void GameplayHandler_OnDistanceTraveled(float current, float total);
  void GameplayHandler_OnHittingInBonusGame(int coinsCount);
  void GameplayHandler_OnLevelCompleted();
  void Character_OnKilled();
  void subscribePlayHandlers();
  void unsubscribePlayHandlers();
  void developerKeys();

  LevelProgress levelProgress;
  State state = State::Created;
  bool subscribed = false;
};

}  // namespace Quorral
