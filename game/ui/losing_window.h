// LosingWindow: offers the restart after a lost level; it appears showDuration seconds after the
// request.
#pragma once

#include "game/ui/canvas_group_based.h"

namespace engine {
class Text;
}

namespace Quorral {

class MyButton;

class LosingWindow : public CanvasGroupBased {
public:
  // Scene settings.
  engine::Ref<MyButton> restartButton;
  engine::Ref<engine::Text> fadedText;  // a text of the window that the code does not drive
  float showDuration = 0;               // seconds; 0 or less shows at once

  MyButton* RestartButton() const { return restartButton.get(); }

  using CanvasGroupBased::Enable;
  void Enable(bool enabled) override;
  engine::Routine ShowWithDuration();

private:
  engine::RoutineId pendingReveal = 0;
};

}  // namespace Quorral
