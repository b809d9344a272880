// The OpenAL backend, the same on the desktop (OpenAL Soft) and in the browser (emscripten's OpenAL on
// Web Audio): one source per voice, one mono buffer per sound, each voice panned by its direction
// with distance left to the service. Opening the device is each platform's own
// (desktop/openal_device.cpp, browser/openal_device.cpp).
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"

namespace engine {

class OpenAlBackend final : public AudioBackend {
public:
  // Makes a context on the device and owns both. `awake`, when given, says whether the device plays
  // yet: before, one-shots are not started (a browser's audio waits for the first touch, and what
  // was started meanwhile would all sound at once).
  OpenAlBackend(ALCdevice* device, std::string name, const ALCint* attributes = nullptr,
                std::function<bool()> awake = nullptr);
  ~OpenAlBackend() override;
  bool ready() const { return context_ != nullptr; }

  std::string name() const override { return name_; }
  void load(int sound, const std::vector<std::int16_t>& samples) override;
  void start(int voice, int sound, bool loop, const VoiceMix& mix) override;
  void set(int voice, const VoiceMix& mix) override;
  void stop(int voice) override;
  void setMuted(bool muted) override;

  ALCdevice* device() const { return device_; }
  ALuint source(int voice) const { return sources_[static_cast<std::size_t>(voice)]; }

private:
  ALCdevice* device_;
  ALCcontext* context_ = nullptr;
  std::string name_;
  std::function<bool()> awake_;
  std::vector<ALuint> sources_;
  std::vector<ALuint> buffers_;  // by sound; 0 until loaded
};

}  // namespace engine
