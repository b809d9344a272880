#include "game/ui/canvas_group_based.h"

#include "engine/ui/canvas_group.h"
#include "engine/ui/ui_tweens.h"

namespace Quorral {

void CanvasGroupBased::SetFlags(bool enabled) {
  canvasGroup->interactable = enabled;
  canvasGroup->blocksRaycasts = enabled;
}

void CanvasGroupBased::Enable(bool enabled) {
  isShown = enabled;
  fading.kill();
  if (canvasGroup) {
    canvasGroup->alpha = enabled ? 1.0f : 0.0f;
    SetFlags(enabled);
  }
  OnEnableAll.raise(enabled);
}

void CanvasGroupBased::Enable(bool enabled, float duration) {
  isShown = enabled;
  fading.kill();
  if (canvasGroup) {
    fading = engine::tween::fade(*canvasGroup, enabled ? 1.0f : 0.0f, duration);
    SetFlags(enabled);
  }
  OnEnableAll.raise(enabled);
}

void CanvasGroupBased::EnableInteractable(bool enabled) {
  if (canvasGroup) SetFlags(enabled);
  OnEnableInteractable.raise(enabled);
}

}  // namespace Quorral
