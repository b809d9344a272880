#include "game/flow/scene_ui.h"

#include "game/ui/game_window.h"
#include "game/ui/losing_window.h"
#include "game/ui/victory_window.h"

namespace Quorral {

void SceneUI::start() {
  if (gameWindow) gameWindow->Enable(false);
  if (victoryWindow) victoryWindow->Enable(false);
  if (losingWindow) losingWindow->Enable(false);
}

}  // namespace Quorral
