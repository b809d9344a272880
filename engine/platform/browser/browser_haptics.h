// BrowserHaptics: plays haptic effects through the page's vibration call, where the browser has one
// (phones' browsers mostly do, desktops and some phones' do not: there it is silently nothing). A
// browser lets a page vibrate only after the player has touched it.
#pragma once

#include "engine/haptics/haptics.h"

namespace engine {

class BrowserHaptics final : public HapticBackend {
public:
  void play(const HapticEffect& effect) override;
};

}  // namespace engine
