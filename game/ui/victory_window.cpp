#include "game/ui/victory_window.h"

#include <string>

#include "engine/ui/text.h"
#include "game/base/statistics.h"
#include "game/ui/coins_panel.h"

namespace Quorral {

void VictoryWindow::UpdateLevelText() {
  if (completedLevelNumberText)
    completedLevelNumberText->text = "LEVEL " + std::to_string(Statistics::Level()) + " COMPLETED";
}

void VictoryWindow::Enable(bool enabled) {
  if (!enabled) {
    // A window hidden while its reveal still waits must stay hidden; its coins are stored already.
    stopRoutine(pendingReveal);
    pendingReveal = 0;
    claimToShow = false;
    CanvasGroupBased::Enable(false);
    if (coinsPanel) coinsPanel->Enable(false);
    return;
  }
  UpdateLevelText();
  StoreCoins();
  stopRoutine(pendingReveal);
  pendingReveal = 0;
  if (showDuration > 0)
    pendingReveal = startRoutine(ShowWithDuration());
  else
    Reveal();
}

engine::Routine VictoryWindow::ShowWithDuration() {
  co_await engine::waitSeconds(showDuration);
  pendingReveal = 0;
  Reveal();
}

void VictoryWindow::StoreCoins() {
  if (!coinsAdding) return;
  claimFrom = Statistics::Coins();
  claimCoins = tempCoins;
  claimToShow = true;
  coinsAdding = false;
  Statistics::Coins(claimFrom + claimCoins);
}

void VictoryWindow::Reveal() {
  CanvasGroupBased::Enable(true);
  if (!claimToShow || !coinsPanel) return;
  claimToShow = false;
  coinsPanel->Enable(true);
  coinsPanel->IncreaseCoins(claimFrom, claimCoins);
}

}  // namespace Quorral
