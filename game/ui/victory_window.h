// VictoryWindow: names the completed level, offers continue and, when the bonus game paid, shows the
// coins panel counting the won coins in. It appears showDuration seconds after the request. The coins
// are stored with the win itself, so a game closed while the window waits or the coins fly keeps them.
//
//   victoryWindow->AddCoins(120);   // pending until the next win
//   victoryWindow->Enable(true);    // "LEVEL 3 COMPLETED" and the coins stored now, the window after its delay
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
  void StoreCoins();
  void Reveal();

  bool coinsAdding = false;
  int tempCoins = 0;
  // Coins stored by this win whose count the reveal still has to show: from what total, and how many.
  bool claimToShow = false;
  int claimFrom = 0, claimCoins = 0;
  engine::RoutineId pendingReveal = 0;
};

}  // namespace Quorral
