#include "engine/haptics/haptics.h"

namespace engine {

std::string describe(const HapticEffect& e) {
  if (e.kind == HapticEffect::Kind::Preset) return e.preset == HapticPreset::LightImpact ? "LightImpact" : "Failure";
  return "vibrate " + std::to_string(e.milliseconds) + "ms";
}

Rumble rumbleOf(const HapticEffect& e) {
  if (e.kind == HapticEffect::Kind::Vibrate) return {0.8f, e.milliseconds};
  // A light tick for taps; a long heavy buzz for a loss.
  return e.preset == HapticPreset::LightImpact ? Rumble{0.35f, 20} : Rumble{1.0f, 400};
}

void RecordingHaptics::play(const HapticEffect& effect) {
  if (played_.size() == kKept) played_.erase(played_.begin());  // a few a second: the shift costs nothing
  played_.push_back(effect);
}

Haptics::Haptics(Engine& engine) : engine_(&engine), backend_(std::make_unique<RecordingHaptics>()) {}

void Haptics::play(HapticPreset preset) {
  HapticEffect e;
  e.kind = HapticEffect::Kind::Preset;
  e.preset = preset;
  send(e);
}

void Haptics::vibrate(int milliseconds) {
  if (milliseconds <= 0) return;
  HapticEffect e;
  e.kind = HapticEffect::Kind::Vibrate;
  e.milliseconds = milliseconds;
  send(e);
}

void Haptics::send(HapticEffect e) {
  e.frame = engine_->time().frameCount;
  backend_->play(e);
  onPlayed.raise(e);
}

void Haptics::setBackend(std::unique_ptr<HapticBackend> backend) {
  backend_ = backend ? std::move(backend) : std::make_unique<RecordingHaptics>();
}

RecordingHaptics* Haptics::recording() { return dynamic_cast<RecordingHaptics*>(backend_.get()); }

}  // namespace engine
