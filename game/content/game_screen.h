// The game scene's screen UI: one canvas with the game window, the victory window (with its coins
// panel) and the losing window, laid out for portrait phones (the canvas keeps the 1080-unit width;
// the windows anchor to the top and bottom edges, so taller and shorter screens only move them apart).
//
//   Quorral::SceneUI* ui = Quorral::content::buildGameScreen(scene);
//   ui->GameWindow()->StartButton()->OnClick.subscribe(...);
#pragma once

#include "engine/core/scene.h"

namespace Quorral {

class SceneUI;

namespace content {

struct GameScreenTiming {
  float victoryDelay = 1.0f;  // seconds between the win and the victory window: the finish and fireworks show
  float losingDelay = 1.0f;   // seconds between the loss and the losing window: the shake plays out
};

SceneUI* buildGameScreen(engine::Scene& scene, const GameScreenTiming& timing = {});

}  // namespace content
}  // namespace Quorral
