// GameWindow: the screen of a level that is ready or in play: the level label, the progress bar with
// the current and next level numbers at its ends and a marker that travels along it, the start and
// restart buttons, and "+N" pop-ups when the bonus game pays. Driven by the game controller.
//
//   gameWindow->Enable(true);                 // rewrites the level texts, empties the bar
//   gameWindow->UpdateProgressBar(progress);  // on each report of the level
//   gameWindow->ShowAddedCoins(50);           // a "+50" that pops and rises, gone after 1.1 s
#pragma once

#include "engine/core/template.h"
#include "game/base/level_progress.h"
#include "game/ui/canvas_group_based.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace Quorral {

class MyButton;

class GameWindow : public CanvasGroupBased {
public:
  static constexpr float LABEL_FADE_IN = 2.0f;   // seconds
  static constexpr float LABEL_FADE_OUT = 0.5f;  // seconds
  static constexpr float POPUP_LIFETIME = 1.1f;  // seconds
  static constexpr float POPUP_RISE = 200.0f;    // pixels of the 1080x1920 reference screen

  // Scene settings.
  engine::Ref<engine::Text> currentLevelText;
  engine::Ref<engine::Text> currentLevelOnProgressbar;
  engine::Ref<engine::Text> nextLevelOnProgressbar;
  engine::Ref<engine::Image> progressImage;
  engine::Ref<engine::Node> progressIndicator;
  engine::Ref<engine::Node> progressIndicatorStartPos;
  engine::Ref<engine::Node> progressIndicatorEndPos;
  engine::Ref<MyButton> startButton;
  engine::Ref<MyButton> restartButton;
  engine::NodeTemplate coinsAddingTextPrefab;  // a node with a Text

  MyButton* StartButton() const { return startButton.get(); }
  MyButton* RestartButton() const { return restartButton.get(); }

  using CanvasGroupBased::Enable;
  void Enable(bool enabled) override;
  void UpdateLevelText();
  void ResetProgressBar();
  void UpdateProgressBar(const LevelProgress& levelProgress);
  void ShowLevelNumber();
  void ShowAddedCoins(int count);

private:
  void PlaceIndicator(float fill);
};

}  // namespace Quorral
