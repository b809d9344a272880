#include "engine/audio/openal_backend.h"

#include <algorithm>
#include <cmath>

namespace engine {

OpenAlBackend::OpenAlBackend(ALCdevice* device, std::string name, const ALCint* attributes, std::function<bool()> awake)
    : device_(device), name_(std::move(name)), awake_(std::move(awake)) {
  context_ = alcCreateContext(device_, attributes);
  if (!context_ || !alcMakeContextCurrent(context_)) return;
  // The service fades by distance itself; OpenAL only pans.
  alDistanceModel(AL_NONE);
  sources_.resize(kVoices);
  alGenSources(kVoices, sources_.data());
  for (ALuint s : sources_) {
    alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
  }
}

OpenAlBackend::~OpenAlBackend() {
  if (context_) {
    for (ALuint s : sources_) alSourceStop(s);
    if (!sources_.empty()) alDeleteSources(static_cast<ALsizei>(sources_.size()), sources_.data());
    for (ALuint b : buffers_)
      if (b) alDeleteBuffers(1, &b);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
  }
  if (device_) alcCloseDevice(device_);
}

void OpenAlBackend::load(int sound, const std::vector<std::int16_t>& samples) {
  if (!context_) return;
  const auto index = static_cast<std::size_t>(sound);
  if (buffers_.size() <= index) buffers_.resize(index + 1, 0);
  if (buffers_[index]) alDeleteBuffers(1, &buffers_[index]);  // the service stopped its voices first
  alGenBuffers(1, &buffers_[index]);
  alBufferData(buffers_[index], AL_FORMAT_MONO16, samples.data(),
               static_cast<ALsizei>(samples.size() * sizeof(std::int16_t)), kSampleRate);
}

void OpenAlBackend::start(int voice, int sound, bool loop, const VoiceMix& mix) {
  if (!context_ || static_cast<std::size_t>(sound) >= buffers_.size()) return;
  const ALuint s = source(voice);
  alSourceStop(s);
  if (!loop && awake_ && !awake_()) return;
  alSourcei(s, AL_BUFFER, static_cast<ALint>(buffers_[static_cast<std::size_t>(sound)]));
  alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  set(voice, mix);
  alSourcePlay(s);
}

void OpenAlBackend::set(int voice, const VoiceMix& mix) {
  if (!context_) return;
  const ALuint s = source(voice);
  alSourcef(s, AL_GAIN, std::max(mix.gain, 0.0f));
  alSourcef(s, AL_PITCH, std::max(mix.pitch, 0.01f));
  // A direction on the listener's horizontal circle: -1 full left, 0 ahead, 1 full right.
  const float pan = std::clamp(mix.pan, -1.0f, 1.0f);
  alSource3f(s, AL_POSITION, pan, 0.0f, -std::sqrt(1.0f - pan * pan));
}

void OpenAlBackend::stop(int voice) {
  if (!context_) return;
  const ALuint s = source(voice);
  alSourceStop(s);
  alSourcei(s, AL_BUFFER, 0);  // frees the buffer for a reload
}

void OpenAlBackend::setMuted(bool muted) {
  if (context_) alListenerf(AL_GAIN, muted ? 0.0f : 1.0f);
}

}  // namespace engine
