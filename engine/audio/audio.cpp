#include "engine/audio/audio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <utility>

namespace engine {

namespace {

constexpr float kDuckedMusic = 0.45f;  // music's gain while other sounds are heard
constexpr float kDuckSeconds = 0.08f;  // music dips this fast under a sound
constexpr float kUnduckSeconds = 0.5f; // and comes back this slowly after it
constexpr float kHeard = 0.05f;        // a sound this loud or more ducks the music
constexpr float kPanWidth = 2.0f;      // metres: nearer than this a sound pans toward the centre

}  // namespace

struct Audio::Play {
  int sound = -1;
  std::uint32_t serial = 0;
  std::uint64_t order = 0;
  float volume = 1;     // the options'
  float pitch = 1;      // the options'
  float variation = 1;  // this play's own pitch
  std::optional<glm::vec3> at;
  Ref<Node> follow;
  bool following = false;
  double remaining = 0;  // seconds of sound left, at pitch 1 (one-shots)
  int voice = -1;
  VoiceMix sent;
};

Audio::Audio(Engine& engine) : engine_(&engine), backend_(std::make_unique<SilentAudio>()), plays_(kMaxPlays) {
  std::fill(std::begin(voiceOwner_), std::end(voiceOwner_), -1);
  engine.onPhase(Phase::FrameEnd, [this] { mix(engine_->time().unscaledDeltaTime); });
}

Audio::~Audio() {
  for (int v = 0; v < kVoices; ++v)
    if (voiceOwner_[v] >= 0) backend_->stop(v);
}

void Audio::add(Sound sound) {
  for (std::size_t i = 0; i < sounds_.size(); ++i) {
    if (sounds_[i].name != sound.name) continue;
    for (auto& p : plays_)
      if (p && p->sound == static_cast<int>(i)) end(*p, "stopped");
    sounds_[i] = std::move(sound);
    if (aheadSound_ == i) ahead_.reset();
    samples_[i].clear();
    uploaded_[i] = false;
    return;
  }
  sounds_.push_back(std::move(sound));
  samples_.emplace_back();
  uploaded_.push_back(false);
}

const Sound* Audio::find(std::string_view name) const {
  for (const Sound& s : sounds_)
    if (s.name == name) return &s;
  return nullptr;
}

std::vector<std::string> soundFiles(const std::string& folder, Problems& problems) {
  std::error_code ec;
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    if (entry.path().extension() == ".json") files.push_back(entry.path().string());
  if (ec) {
    problems.add(folder, "", "cannot read the folder of sounds (" + ec.message() + ")");
    return {};
  }
  std::sort(files.begin(), files.end());
  return files;
}

int Audio::loadFolder(const std::string& folder, Problems& problems) {
  int read = 0;
  for (const std::string& f : soundFiles(folder, problems)) read += loadFile(f, problems);
  return read;
}

bool Audio::loadFile(const std::string& path, Problems& problems) {
  auto sound = loadSoundFile(path, problems);
  if (sound) add(std::move(*sound));
  return sound.has_value();
}

const std::vector<std::int16_t>& Audio::samples(std::string_view name) {
  static const std::vector<std::int16_t> none;
  for (std::size_t i = 0; i < sounds_.size(); ++i) {
    if (sounds_[i].name != name) continue;
    if (samples_[i].empty()) samples_[i] = synthesize(sounds_[i].synth);
    return samples_[i];
  }
  return none;
}

bool Audio::prepareAhead(std::size_t samples) {
  if (!backend_->plays()) return false;
  for (std::size_t i = 0; i < sounds_.size(); ++i) {
    const int sound = static_cast<int>(i);
    if (uploaded_[i]) continue;
    if (samples_[i].empty()) {
      if (!ahead_ || aheadSound_ != i) {
        ahead_.emplace(sounds_[i].synth);
        aheadSound_ = i;
      }
      if (!ahead_->step(samples)) {
        samples_[i] = ahead_->take();
        ahead_.reset();
      }
      return true;
    }
    upload(sound);  // a step of its own: the backend copies the samples
    return true;
  }
  return false;
}

void Audio::upload(int sound) {
  if (uploaded_[sound] || !backend_->plays()) return;
  backend_->load(sound, samples(sounds_[sound].name));
  uploaded_[sound] = true;
}

const Audio::Play* Audio::live(Voice v) const {
  if (v.play < 0 || v.play >= kMaxPlays) return nullptr;
  const Play* p = plays_[v.play].get();
  return p && p->serial == v.serial ? p : nullptr;
}

Audio::Play* Audio::live(Voice v) { return v.play >= 0 && std::as_const(*this).live(v) ? plays_[v.play].get() : nullptr; }

Voice Audio::play(std::string_view name, const PlayOptions& options) {
  if (!enabled_) return {};
  int sound = -1;
  for (std::size_t i = 0; i < sounds_.size(); ++i)
    if (sounds_[i].name == name) sound = static_cast<int>(i);
  if (sound < 0) return {};
  const SoundSettings& s = sounds_[sound].settings;

  // Too many of this sound: the oldest makes way.
  std::vector<Play*> same;
  for (auto& p : plays_)
    if (p && p->sound == sound) same.push_back(p.get());
  if (static_cast<int>(same.size()) >= s.maxVoices)
    end(**std::min_element(same.begin(), same.end(), [](Play* a, Play* b) { return a->order < b->order; }), "cut");

  int slot = -1;
  for (int i = 0; i < kMaxPlays && slot < 0; ++i)
    if (!plays_[i]) slot = i;
  if (slot < 0) return {};  // 64 sounds at once: the new one is not missed

  auto p = std::make_unique<Play>();
  p->sound = sound;
  p->serial = ++serial_;
  p->order = ++order_;
  p->volume = options.volume;
  p->pitch = options.pitch;
  p->at = options.at;
  p->follow = options.follow;
  p->following = options.follow != nullptr;
  p->remaining = synthSeconds(sounds_[sound].synth);
  if (s.pitchVariation > 0) {
    variation_ ^= variation_ << 13;
    variation_ ^= variation_ >> 17;
    variation_ ^= variation_ << 5;
    const float unit = static_cast<float>(variation_ >> 8) / 16777216.0f;  // [0, 1)
    p->variation = 1.0f + s.pitchVariation * (2.0f * unit - 1.0f);
  }
  Play& play = *p;
  plays_[slot] = std::move(p);
  float pan = 0;
  const bool inEarshot = placeGain(play, pan) > 0;
  // A one-shot out of earshot or without a voice is never heard: it did not play. A loop waits.
  if (!s.loop && (!inEarshot || !claimVoice(play))) {
    plays_[slot].reset();
    return {};
  }
  if (s.loop && inEarshot) claimVoice(play);
  onPlayed.raise({sounds_[sound].name, s.volume * play.volume, play.variation * play.pitch, s.loop, ""});
  return {slot, play.serial};
}

// A free voice, or the voice of the least important sound playing if it matters no more than this
// one (among equals, the oldest). A loop that loses its voice waits for another; a one-shot ends.
bool Audio::claimVoice(Play& p) {
  int voice = -1;
  for (int v = 0; v < kVoices && voice < 0; ++v)
    if (voiceOwner_[v] < 0) voice = v;
  if (voice < 0) {
    const int priority = sounds_[p.sound].settings.priority;
    Play* weakest = nullptr;
    for (int v = 0; v < kVoices; ++v) {
      Play* o = plays_[voiceOwner_[v]].get();
      const int op = sounds_[o->sound].settings.priority;
      if (op > priority) continue;
      if (!weakest || op < sounds_[weakest->sound].settings.priority ||
          (op == sounds_[weakest->sound].settings.priority && o->order < weakest->order))
        weakest = o;
    }
    if (!weakest) return false;
    voice = weakest->voice;
    if (sounds_[weakest->sound].settings.loop) releaseVoice(*weakest);
    else end(*weakest, "cut");
  }
  upload(p.sound);
  int slot = -1;
  for (int i = 0; i < kMaxPlays; ++i)
    if (plays_[i].get() == &p) slot = i;
  voiceOwner_[voice] = slot;
  p.voice = voice;
  p.sent = mixOf(p);
  backend_->start(voice, p.sound, sounds_[p.sound].settings.loop, p.sent);
  return true;
}

void Audio::releaseVoice(Play& p) {
  if (p.voice < 0) return;
  backend_->stop(p.voice);
  voiceOwner_[p.voice] = -1;
  p.voice = -1;
}

void Audio::end(Play& p, const char* why) {
  releaseVoice(p);
  const Sound& s = sounds_[p.sound];
  SoundReport report{s.name, s.settings.volume * p.volume, p.variation * p.pitch, s.settings.loop, why ? why : ""};
  for (auto& slot : plays_)
    if (slot.get() == &p) slot.reset();
  if (why) onStopped.raise(report);
}

void Audio::stop(Voice voice) {
  if (Play* p = live(voice)) end(*p, "stopped");
}

bool Audio::playing(Voice voice) const { return live(voice) != nullptr; }

void Audio::setPitch(Voice voice, float pitch) {
  if (Play* p = live(voice)) p->pitch = pitch;
}

void Audio::setVolume(Voice voice, float volume) {
  if (Play* p = live(voice)) p->volume = volume;
}

// The distance gain of a placed sound, and its pan; 1 and the centre for an unplaced one.
float Audio::placeGain(const Play& p, float& pan) const {
  pan = 0;
  if (!p.at && !p.following) return 1;
  Node* listener = listener_.get();
  Node* followed = p.follow.get();
  if (!listener || (p.following && !followed)) return 1;
  const glm::vec3 offset = (followed ? followed->position() : *p.at) - listener->position();
  const float x = glm::dot(offset, listener->right()), z = glm::dot(offset, listener->forward());
  const float across = std::sqrt(x * x + z * z);
  if (across > 1e-4f) pan = std::clamp(x / std::max(across, kPanWidth), -1.0f, 1.0f);
  const SoundSettings& s = sounds_[p.sound].settings;
  if (s.silentBeyond <= 0) return 1;
  const float d = glm::length(offset);
  if (d <= s.fullWithin) return 1;
  if (d >= s.silentBeyond) return 0;
  const float u = (s.silentBeyond - d) / (s.silentBeyond - s.fullWithin);
  return u * u;
}

VoiceMix Audio::mixOf(const Play& p) const {
  const SoundSettings& s = sounds_[p.sound].settings;
  VoiceMix m;
  m.gain = s.volume * p.volume * placeGain(p, m.pan) * (s.music ? duck_ : 1.0f);
  m.pitch = p.variation * p.pitch * (s.timeScaled ? std::max(engine_->time().timeScale, kSlowestTimePitch) : 1.0f);
  return m;
}

void Audio::mix(float realSeconds) {
  bool heard = false;
  for (int v = 0; v < kVoices; ++v) {
    if (voiceOwner_[v] < 0) continue;
    const Play& p = *plays_[voiceOwner_[v]];
    if (!sounds_[p.sound].settings.music && p.sent.gain >= kHeard) heard = true;
  }
  const float target = heard ? kDuckedMusic : 1.0f;
  const float step = realSeconds * (1.0f - kDuckedMusic);
  duck_ = target < duck_ ? std::max(target, duck_ - step / kDuckSeconds) : std::min(target, duck_ + step / kUnduckSeconds);

  for (int i = 0; i < kMaxPlays; ++i) {
    Play* p = plays_[i].get();
    if (!p) continue;
    if (p->following && !p->follow.get()) {
      end(*p, "gone");
      continue;
    }
    const SoundSettings& s = sounds_[p->sound].settings;
    const VoiceMix m = mixOf(*p);
    if (!s.loop) {
      p->remaining -= static_cast<double>(realSeconds) * m.pitch;
      if (p->remaining <= 0) {
        end(*p, nullptr);  // played to its end
        continue;
      }
    } else if (m.gain <= 0) {
      releaseVoice(*p);  // out of earshot: waits without a voice
      continue;
    } else if (p->voice < 0 && !claimVoice(*p)) {
      continue;
    }
    if (p->voice >= 0 && !(m == p->sent)) {
      backend_->set(p->voice, m);
      p->sent = m;
    }
  }
}

void Audio::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (enabled) return;
  for (auto& p : plays_)
    if (p) end(*p, "off");
}

void Audio::setFocused(bool focused) {
  if (focused_ == focused) return;
  focused_ = focused;
  backend_->setMuted(!focused);
}

void Audio::openDevice() {
  Problems problems;
  std::unique_ptr<AudioBackend> device = openAudioDevice(problems);
  if (!device) std::fprintf(stderr, "audio: %s; the game plays silent\n", problems.text().c_str());
  setBackend(std::move(device));
}

void Audio::setBackend(std::unique_ptr<AudioBackend> backend) {
  for (int v = 0; v < kVoices; ++v)
    if (voiceOwner_[v] >= 0) backend_->stop(v);
  backend_ = backend ? std::move(backend) : std::make_unique<SilentAudio>();
  std::fill(uploaded_.begin(), uploaded_.end(), false);
  backend_->setMuted(!focused_);
  // What plays goes on in the new backend: loops carry on, one-shots start where the new one takes them.
  for (int v = 0; v < kVoices; ++v) {
    if (voiceOwner_[v] < 0) continue;
    Play& p = *plays_[voiceOwner_[v]];
    upload(p.sound);
    backend_->start(v, p.sound, sounds_[p.sound].settings.loop, p.sent);
  }
}

int Audio::playsNow() const {
  return static_cast<int>(std::count_if(plays_.begin(), plays_.end(), [](const auto& p) { return p != nullptr; }));
}

int Audio::voicesNow() const {
  return static_cast<int>(std::count_if(std::begin(voiceOwner_), std::end(voiceOwner_), [](int o) { return o >= 0; }));
}

}  // namespace engine
