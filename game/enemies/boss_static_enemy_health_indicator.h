// BossStaticEnemyHealthIndicator: the boss's health bar, a world-space panel over its head. Its fill
// shows the share of health left; once set up it turns each frame so that its face points at the
// target (the character, with the camera behind it). Shown and hidden at once through its canvas group.
//
//   indicator->Setup(character->TargetForEnemies());
//   indicator->Enable(true);
//   indicator->UpdateFillAmount(1, 3);   // the bar tweens to 2/3 over 0.15 s
#pragma once

#include "engine/core/core.h"

namespace engine {
class Camera;
class Canvas;
class CanvasGroup;
class Image;
}  // namespace engine

namespace Quorral {

class BossStaticEnemyHealthIndicator : public engine::Component {
public:
  engine::Event<bool> OnEnableAll;  // raised by Enable with the requested state

  // Scene settings.
  engine::Ref<engine::CanvasGroup> canvasGroup;
  engine::Ref<engine::Canvas> canvas;
  engine::Ref<engine::Image> fillingImage;

  void Setup(engine::Node* target);
  void UpdateFillAmount(float current, float max);
  void Enable(bool enabled);

  bool IsShown() const { return isShown; }
  bool Targeting() const { return targeting; }
  engine::Node* Target() const { return target.get(); }

  void start() override;
  void update() override;

private:
  engine::Ref<engine::Camera> camera;
  engine::Ref<engine::Node> target;
  bool targeting = false;
  bool isShown = false;
};

}  // namespace Quorral
