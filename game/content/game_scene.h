// The two scenes of the game. The boot scene (build index 0) holds only the Loader, which loads the
// game scene (build index 1): the game controller, the level manager with its level templates, the
// camera controller with the scene camera, the screen with its three windows, the fireworks and the
// slow-motion singleton (made once; it outlives the scene).
//
//   engine.registerScene(0, content::buildBootScene);
//   engine.registerScene(1, [levels](engine::Scene& s) { content::buildGameScene(s, levels); });
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/scene.h"
#include "engine/core/template.h"
#include "game/content/game_screen.h"
#include "game/feedback/feedback_tuning.h"

namespace Quorral {
class GameFeedback;
class MainController;
}

namespace Quorral::content {

// How the camera follows, frames and celebrates, for a portrait 9:16 view; metres, seconds.
struct GameCameraSettings {
  glm::vec3 aheadOffset{0, 3.2f, -5.5f};
  glm::vec3 targetOffset{0, 4.0f, -6.5f};
  glm::vec3 throwingOffset{0, 5.0f, -8.0f};
  glm::vec3 finishPositionOffset{0, 1.6f, 4.5f};
  float aheadRotationSpeed = 4;   // per second
  float targetRotationSpeed = 3;  // per second
  float moveSpeed = 4;            // per second
  float fieldOfView = 62;         // degrees, vertical
};

struct GameSceneSettings {
  GameScreenTiming timing;
  HudLayout hud;
  FeedbackTuning feedback;
  GameCameraSettings camera;
  bool debug = false;  // the level manager's test mode: always load debugLevel
  int debugLevel = 0;
};

void buildBootScene(engine::Scene& scene);

// The game's sounds (game/sound/game_sounds.h): made first in a scene, so it hears all that starts after.
void addGameSounds(engine::Scene& scene);
// The picture's answers to what happens (game/feedback/game_feedback.h); like the sounds, made before
// what it listens to starts.
GameFeedback* addGameFeedback(engine::Scene& scene, const FeedbackTuning& tuning);

// Time runs at this scale while the tutorial holds its hints up: slow enough to read the hint, quick
// enough that the loop, the pull and the swing still move.
inline constexpr float HELD_SLOWDOWN = 0.2f;

// The slow-motion singleton, made by the first scene that needs it; it outlives that scene.
void keepTimeManager(engine::Scene& scene);

MainController* buildGameScene(engine::Scene& scene, std::vector<engine::NodeTemplate> levels,
                               const GameSceneSettings& settings = {});

}  // namespace Quorral::content
