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
#include "engine/render/particle_system.h"
#include "game/content/game_screen.h"
#include "game/feedback/feedback_tuning.h"

namespace Quorral {
class GameFeedback;
class MainController;
}

namespace Quorral::content {

// The camera's tuning and field of view are each level's (its camera section over
// data/archetypes/camera.json), given to the controller when the level is set up.
struct GameSceneSettings {
  GameScreenTiming timing;
  HudLayout hud;
  FeedbackTuning feedback;
  engine::ParticleSettings fireworks;  // the victory's: data/effects/fireworks.json in the game
  engine::ParticleSettings dust, sparks;  // where bodies land and blows strike: impact_dust.json, impact_sparks.json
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
