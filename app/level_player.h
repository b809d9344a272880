// LevelPlayer: plays the level of a --level run without the game's windows. When the level raises
// OnLevelLoaded it resumes normal time, sets the level up with the scene's camera controller, makes
// the controller active and starts play at once. A completion or a loss ends the run (headless) or,
// after a short look at the result, replays the level (windowed).
#pragma once

#include <functional>

#include "engine/core/core.h"

namespace Quorral {
class Level;
class CameraController;
}

namespace app {

class LevelPlayer : public engine::Component {
public:
  static constexpr double REPLAY_AFTER_REAL_SECONDS = 3;

  engine::Ref<Quorral::Level> level;
  engine::Ref<Quorral::CameraController> cameraController;
  bool replay = false;                  // windowed: play again after the end
  std::function<void()> onFinished;     // headless: the run ends here

  void start() override;
  void onDestroy() override;

private:
  void Level_OnLevelLoaded();
  void Level_OnLevelEnded();
  void Level_OnLevelLosing();
  engine::Routine Replay();
  bool ended = false;
};

}  // namespace app
