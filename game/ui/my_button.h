// MyButton: a tappable panel. A tap raises OnClick and, with vibration on, gives a light haptic tick
// after the listeners have run; then it sounds its tap. While the finger is held on it the button
// sinks a little, so a player sees the press land.
//
//   window.StartButton()->OnClick.subscribe(this, &MainController::StartButton_OnClick);
#pragma once

#include "engine/ui/button.h"
#include "game/ui/canvas_group_based.h"

namespace engine {
class Image;
}

namespace Quorral {

class MyButton : public CanvasGroupBased, public engine::TapReceiver {
public:
  static constexpr float PRESSED_SCALE = 0.93f;

  engine::NamedEvent<"MyButton.OnClick"> OnClick;

  void SetInteractable(bool value);
  bool Interactable() const { return interactable; }

  void start() override;
  void update() override;
  void onTap() override;

private:
  bool HeldOnButton() const;

  engine::Ref<engine::Image> image;
  bool interactable = false;
  bool pressedLook = false;
};

}  // namespace Quorral
