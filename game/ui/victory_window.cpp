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
    // A window hidden while its reveal still waits must stay hidden; pending coins stay pending.
    stopRoutine(pendingReveal);
    pendingReveal = 0;
    CanvasGroupBased::Enable(false);
    if (coinsPanel) coinsPanel->Enable(false);
    return;
  }
  UpdateLevelText();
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

void VictoryWindow::Reveal() {
  CanvasGroupBased::Enable(true);
  if (!coinsAdding || !coinsPanel) return;
  coinsPanel->Enable(true);
  coinsPanel->IncreaseCoins(tempCoins);
  coinsAdding = false;
}

}  // namespace Quorral
