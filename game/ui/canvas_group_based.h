// CanvasGroupBased: a panel of the screen UI shown and hidden through one canvas group. The base of
// every window, panel and button of the game.
//
//   window->Enable(true);         // shown at once: opacity 1, taps on
//   window->Enable(false, 0.25f); // fades out; taps are off at once, not at the end of the fade
//   window->OnEnableAll.subscribe(this, &Tutorial::Window_OnEnableAll);
//
// A hidden panel does not block raycasts, so a tap goes through it to whatever lies behind.
#pragma once

#include "engine/core/core.h"
#include "engine/tween/tween.h"

namespace engine {
class CanvasGroup;
}

namespace Quorral {

class CanvasGroupBased : public engine::Component {
public:
  engine::Ref<engine::CanvasGroup> canvasGroup;  // scene setting
  engine::NamedEvent<".OnEnableAll", bool> OnEnableAll;  // the trace writes it after the panel's kind
  engine::Event<bool> OnEnableInteractable;

  bool IsShown() const { return isShown; }
  void IsShown(bool value) { isShown = value; }

  virtual void Enable(bool enabled);
  virtual void Enable(bool enabled, float duration);
  virtual void EnableInteractable(bool enabled);
  void DoEnable(bool value) { OnEnableAll.raise(value); }

private:
  void SetFlags(bool enabled);

  bool isShown = false;
  engine::Tween fading;  // a fade still running must not undo a later Enable
};

}  // namespace Quorral
