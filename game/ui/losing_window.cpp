#include "game/ui/losing_window.h"

namespace Quorral {

void LosingWindow::Enable(bool enabled) {
  // A window hidden while its reveal still waits must stay hidden.
  stopRoutine(pendingReveal);
  pendingReveal = 0;
  if (enabled && showDuration > 0) {
    pendingReveal = startRoutine(ShowWithDuration());
    return;
  }
  CanvasGroupBased::Enable(enabled);
}

engine::Routine LosingWindow::ShowWithDuration() {
  co_await engine::waitSeconds(showDuration);
  pendingReveal = 0;
  CanvasGroupBased::Enable(true);
}

}  // namespace Quorral
