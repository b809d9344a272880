// SdlHaptics: plays haptic effects on the first haptic device SDL finds, or else as rumble on the first
// game controller; with neither it stays silent. Opened when constructed, closed when destroyed.
#pragma once

#include "engine/haptics/haptics.h"

namespace engine {

class SdlHaptics final : public HapticBackend {
public:
  SdlHaptics();
  ~SdlHaptics() override;
  SdlHaptics(const SdlHaptics&) = delete;
  SdlHaptics& operator=(const SdlHaptics&) = delete;

  void play(const HapticEffect& effect) override;
  bool hasDevice() const { return haptic_ != nullptr || controller_ != nullptr; }

private:
  void* haptic_ = nullptr;      // SDL_Haptic
  void* controller_ = nullptr;  // SDL_GameController
  bool initialised_ = false;
};

}  // namespace engine
