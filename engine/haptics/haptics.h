// Haptics: the vibration service. Game code plays the presets LightImpact and Failure or a raw
// vibration of N milliseconds; a backend carries them out. Headless (and by default) the backend is a
// recording one that keeps the list of the last played effects with their frames, for tests; the
// platform's window installs its own (engine/platform/sdl/sdl_haptics.h, the browser's vibration call),
// which is silent when the device has no motor.
//
//   auto& haptics = engine.system<engine::Haptics>();
//   haptics.play(engine::HapticPreset::LightImpact);
//   haptics.vibrate(30);
//   haptics.setBackend(std::make_unique<engine::SdlHaptics>());   // the platform's window, at start
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "engine/haptics/haptic_effect.h"

namespace engine {

class HapticBackend {
public:
  virtual ~HapticBackend() = default;
  virtual void play(const HapticEffect& effect) = 0;
};

class RecordingHaptics final : public HapticBackend {
public:
  // At most this many are kept, the latest: an hour of headless autoplay plays thousands, and a
  // list of them all was the only thing a long run's memory grew by.
  static constexpr std::size_t kKept = 1024;
  void play(const HapticEffect& effect) override;
  const std::vector<HapticEffect>& played() const { return played_; }  // oldest first
  void clear() { played_.clear(); }

private:
  std::vector<HapticEffect> played_;
};

class Haptics final : public System {
public:
  explicit Haptics(Engine& engine);

  void play(HapticPreset preset);
  void vibrate(int milliseconds);  // <= 0 plays nothing

  void setBackend(std::unique_ptr<HapticBackend> backend);  // null: back to recording
  HapticBackend& backend() { return *backend_; }
  RecordingHaptics* recording();  // the recording backend, or null when another one is installed

  Event<const HapticEffect&> onPlayed;  // every effect, whatever the backend (the trace listens)

private:
  void send(HapticEffect effect);

  Engine* engine_;
  std::unique_ptr<HapticBackend> backend_;
};

}  // namespace engine
