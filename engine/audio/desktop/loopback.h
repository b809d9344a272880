// A device that mixes into memory when asked (OpenAL Soft's loopback device), with the OpenAL
// backend on it: what the audio bench times, the mix the desktop's device would make.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/openal_backend.h"

namespace engine {

class LoopbackAudio {
public:
  // Null with the problem added when the library has no loopback device.
  static std::unique_ptr<LoopbackAudio> open(int rate, Problems& problems);

  // The backend to install in the service (once); the device stays this object's to render.
  std::unique_ptr<AudioBackend> takeBackend();
  // Mixes `frames` stereo frames of float samples into `out` (2 x frames floats).
  void render(float* out, int frames);

private:
  ALCdevice* device_ = nullptr;
  std::unique_ptr<OpenAlBackend> backend_;
  void (*render_)(ALCdevice*, ALCvoid*, ALCsizei) = nullptr;
};

}  // namespace engine
