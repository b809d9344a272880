// VictoryWindow: names the completed level, offers continue and, when the bonus game paid, shows the
// coins panel claiming the won coins. It appears showDuration seconds after the request.
//
//   victoryWindow->AddCoins(120);   // pending until the next reveal
//   victoryWindow->Enable(true);    // "LEVEL 3 COMPLETED" now, the window after its delay
#pragma once

#include "game/ui/canvas_group_based.h"

namespace engine {
class Text;
}

namespace Quorral {

class CoinsPanel;
class MyButton;

class VictoryWindow : public CanvasGroupBased {
public:
  // Scene settings.
  engine::Ref<CoinsPanel> coinsPanel;
  engine::Ref<MyButton> continueButton;
  engine::Ref<engine::Text> completedLevelNumberText;
  float showDuration = 0;  // seconds; 0 or less shows at once

  MyButton* ContinueButton() const { return continueButton.get(); }

  void AddCoins(int coins) {
    tempCoins = coins;
    coinsAdding = true;
  }
  bool CoinsAdding() const { return coinsAdding; }
  int TempCoins() const { return tempCoins; }

  void UpdateLevelText();
  using CanvasGroupBased::Enable;
  void Enable(bool enabled) override;
  engine::Routine ShowWithDuration();

private:
  void Reveal();

  bool coinsAdding = false;
  int tempCoins = 0;
  engine::RoutineId pendingReveal = 0;
};

}  // namespace Quorral
