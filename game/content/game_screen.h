// The game scene's screen UI: one canvas with the game window, the victory window (with its coins
// panel) and the losing window, laid out for portrait phones (the canvas keeps the 1080-unit width;
// the windows anchor to the top and bottom edges, so taller and shorter screens only move them apart).
//
//   Quorral::SceneUI* ui = Quorral::content::buildGameScreen(scene);
//   ui->GameWindow()->StartButton()->OnClick.subscribe(...);
#pragma once

#include <glm/glm.hpp>

#include "engine/core/scene.h"

namespace Quorral {

class SceneUI;
class ScreenFlash;

namespace content {

struct GameScreenTiming {
  float victoryDelay = 1.0f;  // seconds between the win and the victory window: the finish and fireworks show
  float losingDelay = 1.2f;   // seconds between the loss and the losing window: the flash, the fall and the shake show
};

// The row that stays on screen through play: a button in each top corner (restart on the left, the
// vibration switch on the right, the sound switch beside it) and the progress bar between them.
// Canvas units, 1080 across. A button takes every press on its plate, so the plates are small and
// pushed into the corners, over the sky rather than the far end of the field; still a sure thumb's
// width on a 390-point phone.
struct HudLayout {
  float cornerButton = 124;  // the side of each corner button's plate
  float cornerMargin = 20;   // from the screen's top and side edges to the plate
  float iconShare = 0.72f;   // the icon's side as a share of the plate's
  float switchGap = 12;      // between the two switches' plates
  // The level label, from the top edge to its middle, and its size.
  float levelLabelY = -235;
  float levelLabelSize = 96;
  float startButtonY = 230;  // from the bottom edge to the start button's middle
  // The coin pop-up's width: its text shrinks to it, and at the punch's greatest scale (1 + 3 x 0.87)
  // it stays inside the 1080 units across.
  float popupWidth = 270;
  // The result windows: each title's middle from the top edge; the cards (a line of text and a button)
  // leave the character in sight. The finish view shows it from 30% to 72% of the 9:16 picture's
  // height (winBand), so the victory card stands at the foot; a lost level leaves it fallen from 55%
  // to 92% (lossBand), so the losing card's middle stands at lossCardY of the screen's height from the
  // top. A taller phone keeps the 9:16 picture, 1920 units tall, at its bottom edge
  // (engine::Camera::narrowestAspect); a wider screen shows the picture over its whole height.
  float resultTitleY = -330;
  float cardBottom = 30;
  float cardHeight = 360;
  float lossCardY = 0.42f;
  glm::vec2 winBand{0.30f, 0.72f};   // top, bottom: shares of the picture from its top edge
  glm::vec2 lossBand{0.55f, 0.92f};
};

SceneUI* buildGameScreen(engine::Scene& scene, const GameScreenTiming& timing = {}, const HudLayout& hud = {});

// The full-screen flash under the windows that a loss shows (GameFeedback drives it).
ScreenFlash* lossFlashOf(SceneUI& ui);

}  // namespace content
}  // namespace Quorral
