// Taps. A tap is a press and a release of the pointer on the same element; the UI delivers it to the
// nearest TapReceiver on the hit element's node or its ancestors, when every canvas group above that
// receiver is interactable. Button is the ready-made receiver: it raises onClick.
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"

namespace engine {

// Implemented by components that take taps (a game's button can derive from its own base class and
// this interface).
class TapReceiver {
public:
  virtual ~TapReceiver() = default;
  virtual void onTap() = 0;
};

class Button : public Component, public TapReceiver {
public:
  Event<> onClick;
  bool interactable = true;  // false: taps are ignored

  void onTap() override {
    if (interactable) onClick.raise();
  }
};

}  // namespace engine
