// What the game asks the phone's vibration motor for: a preset or a raw vibration of some milliseconds.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

enum class HapticPreset { LightImpact, Failure };

struct HapticEffect {
  enum class Kind { Preset, Vibrate };
  Kind kind = Kind::Vibrate;
  HapticPreset preset = HapticPreset::LightImpact;  // for presets
  int milliseconds = 0;                             // for raw vibrations
  std::uint64_t frame = 0;                          // the frame that played it

  friend bool operator==(const HapticEffect&, const HapticEffect&) = default;
};

// "LightImpact", "Failure" or "vibrate 30ms": how traces and messages name an effect.
std::string describe(const HapticEffect& effect);

// The motor's strength (0..1) and duration (milliseconds) that an effect stands for.
struct Rumble {
  float strength = 0;
  int milliseconds = 0;
};
Rumble rumbleOf(const HapticEffect& effect);

}  // namespace engine
