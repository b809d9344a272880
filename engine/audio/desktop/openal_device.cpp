// The desktop's device: OpenAL Soft on the system's default output. Its buffer is set short by the
// alsoft.conf the build puts beside the executable.
#include <AL/alext.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "engine/audio/desktop/loopback.h"

namespace engine {

namespace {

// Without a sound card the system's audio libraries print lines of their own before failing; the
// game's one line says what matters. Anyone looking into OpenAL sets ALSOFT_LOGLEVEL and sees them all.
ALCdevice* openQuietly() {
  if (std::getenv("ALSOFT_LOGLEVEL")) return alcOpenDevice(nullptr);
  std::fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
  ALCdevice* device = alcOpenDevice(nullptr);
  if (saved >= 0) {
    dup2(saved, STDERR_FILENO);
    close(saved);
  }
  if (null >= 0) close(null);
  return device;
}

}  // namespace

std::unique_ptr<AudioBackend> openAudioDevice(Problems& problems) {
  ALCdevice* device = openQuietly();
  if (!device) {
    problems.add("", "", "no sound device (OpenAL Soft could not open the default output)");
    return nullptr;
  }
  ALCint rate = 0, updates = 0;
  alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
  alcGetIntegerv(device, ALC_REFRESH, 1, &updates);
  const char* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
  std::string described = std::string("OpenAL Soft (") + (name ? name : "default") + ", " + std::to_string(rate) +
                          " Hz, " + std::to_string(updates) + " periods a second)";
  auto backend = std::make_unique<OpenAlBackend>(device, described);
  if (!backend->ready()) {
    problems.add("", "", "the sound device has no OpenAL context");
    return nullptr;
  }
  return backend;
}

std::unique_ptr<LoopbackAudio> LoopbackAudio::open(int rate, Problems& problems) {
  auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  ALCdevice* device = openLoopback ? openLoopback(nullptr) : nullptr;
  if (!device || !render) {
    problems.add("", "", "OpenAL Soft has no loopback device");
    return nullptr;
  }
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                               ALC_FREQUENCY, rate, 0};
  auto l = std::unique_ptr<LoopbackAudio>(new LoopbackAudio);
  l->device_ = device;
  l->render_ = render;
  l->backend_ = std::make_unique<OpenAlBackend>(device, "OpenAL Soft loopback", attributes);
  if (!l->backend_->ready()) {
    problems.add("", "", "OpenAL Soft's loopback device refused stereo float samples");
    return nullptr;
  }
  return l;
}

std::unique_ptr<AudioBackend> LoopbackAudio::takeBackend() { return std::move(backend_); }

void LoopbackAudio::render(float* out, int frames) { render_(device_, out, frames); }

}  // namespace engine
