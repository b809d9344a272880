// Audio: the sound service. Sounds are data (data/sounds/*.json, docs/audio.md): synthesiser
// parameters rendered to samples once, when a backend that plays them is installed. Game code plays a
// sound by name; the service keeps a fixed budget of voices with priorities, varies each play's pitch,
// follows slow motion (pitch and speed drop with the time scale, which it reads and never sets),
// places sounds in the listener's left and right and fades them with distance, and keeps music
// quieter under the other sounds.
//
//   auto& audio = engine.system<engine::Audio>();
//   audio.loadFolder("data/sounds", problems);                  // every *.json; the broken ones stay silent
//   audio.play("lasso_throw");
//   engine::Voice v = audio.play("rotor", {.follow = &helicopter});  // a loop: runs until stopped
//   audio.setPitch(v, 1.2f);
//   audio.stop(v);
//   audio.openDevice();   // the platform's window: the device, or silence that says why once
//
// What plays is the same on every backend, frame for frame: voices end by the service's own clock, so
// a headless run (silent backend) and a window (OpenAL) report the same plays (onPlayed, onStopped).
// The desktop and the browser play through OpenAL (OpenAL Soft; emscripten's, on Web Audio).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/sound.h"
#include "engine/audio/synth.h"
#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "engine/core/node.h"

namespace engine {

inline constexpr int kVoices = 16;  // sounds heard at once
inline constexpr int kMaxPlays = 64;  // sounds playing at once, heard or not (far loops wait without a voice)
inline constexpr float kSlowestTimePitch = 0.25f;  // slow motion takes pitch two octaves down at most

// A play of a sound. Knows when it is stale: a handle to a play that ended changes nothing.
struct Voice {
  int play = -1;
  std::uint32_t serial = 0;
  bool valid() const { return play >= 0; }
};

struct PlayOptions {
  float volume = 1;                      // 0..1, times the sound's own (a blow's loudness by speed)
  float pitch = 1;                       // times the sound's own (coins rising)
  std::optional<glm::vec3> at;           // world point: panned and faded from the listener
  Node* follow = nullptr;                // or a node it moves with; the play stops when the node goes
};

// What the service tells its listeners (the trace) of each play.
struct SoundReport {
  std::string sound;
  float volume = 1;  // the play's own (sound x options), before distance and ducking
  float pitch = 1;   // the play's own (variation x options), before slow motion
  bool loop = false;
  std::string why;   // Stopped: "stopped", "cut" (its voice went to another), "gone" (its node), "off" (sound switched off)
};

// What a backend is told for one voice: everything already worked out.
struct VoiceMix {
  float gain = 1;   // 0..1 and more: the volume to play at
  float pitch = 1;  // playback rate
  float pan = 0;    // -1 left .. 1 right
  friend bool operator==(const VoiceMix&, const VoiceMix&) = default;
};

// Where sounds go: the device, or nowhere. Voices are numbered 0..kVoices-1; sounds by the service's
// index, loaded before first played.
class AudioBackend {
public:
  virtual ~AudioBackend() = default;
  virtual std::string name() const = 0;
  virtual bool plays() const { return true; }  // false: the service never renders samples for it
  virtual void load(int sound, const std::vector<std::int16_t>& samples) = 0;
  virtual void start(int voice, int sound, bool loop, const VoiceMix& mix) = 0;
  virtual void set(int voice, const VoiceMix& mix) = 0;
  virtual void stop(int voice) = 0;
  virtual void setMuted(bool muted) = 0;  // the whole device (no focus, a hidden tab)
};

// Plays nothing. Headless runs use it, and a window without a sound device.
class SilentAudio final : public AudioBackend {
public:
  std::string name() const override { return "silent"; }
  bool plays() const override { return false; }
  void load(int, const std::vector<std::int16_t>&) override {}
  void start(int, int, bool, const VoiceMix&) override {}
  void set(int, const VoiceMix&) override {}
  void stop(int) override {}
  void setMuted(bool) override {}
};

// The *.json files of a folder of sounds, in name order; a folder that cannot be read is a problem.
std::vector<std::string> soundFiles(const std::string& folder, Problems& problems);

// The platform's device backend (OpenAL), or null with the problem added when there is no device.
std::unique_ptr<AudioBackend> openAudioDevice(Problems& problems);

class Audio final : public System {
public:
  explicit Audio(Engine& engine);
  ~Audio() override;

  // Sounds. A sound of a name already known replaces it.
  void add(Sound sound);
  const Sound* find(std::string_view name) const;
  // Every *.json of the folder, in name order; returns how many were read. Problems name file and place.
  int loadFolder(const std::string& folder, Problems& problems);
  // One file of sounds (false: it has problems, and adds nothing): loadFolder a file at a time.
  bool loadFile(const std::string& path, Problems& problems);
  // The samples of a sound, rendered on first asking.
  const std::vector<std::int16_t>& samples(std::string_view name);
  // Renders the sounds and hands them to the backend ahead of their first play, about `samples` of
  // rendering a call (a start-up spread over time calls it once a step); false once all are done, or
  // at once for a backend that plays nothing. Playing does what is left itself.
  bool prepareAhead(std::size_t samples);

  // Plays a sound; an invalid Voice when it is unknown, the sound is switched off, or the voices are
  // all taken by more important sounds.
  Voice play(std::string_view name, const PlayOptions& options = {});
  void stop(Voice voice);
  bool playing(Voice voice) const;
  void setPitch(Voice voice, float pitch);    // replaces the options' pitch
  void setVolume(Voice voice, float volume);  // replaces the options' volume

  // Pans and distances are reckoned from this node (the camera); none: every sound is centred, full.
  void setListener(Node* listener) { listener_ = listener; }

  // The player's sound switch: off stops every sound and plays none until it is on again.
  void setEnabled(bool enabled);
  bool enabled() const { return enabled_; }
  // The platform: the window lost focus, the tab was hidden. Sounds play on unheard.
  void setFocused(bool focused);
  bool focused() const { return focused_; }

  // The device backend, or the silent one saying why, once.
  void openDevice();
  void setBackend(std::unique_ptr<AudioBackend> backend);  // null: silent
  std::string backendName() const { return backend_->name(); }

  int playsNow() const;   // sounds playing, heard or waiting
  int voicesNow() const;  // of those, with a voice
  Event<const SoundReport&> onPlayed;
  Event<const SoundReport&> onStopped;

  // The frame's work (the FrameEnd phase): clocks, slow motion, placing, ducking, the backend's voices.
  void mix(float realSeconds);

private:
  struct Play;
  Play* live(Voice voice);
  const Play* live(Voice voice) const;
  void upload(int sound);
  VoiceMix mixOf(const Play& p) const;
  float placeGain(const Play& p, float& pan) const;
  bool claimVoice(Play& p);
  void releaseVoice(Play& p);
  void end(Play& p, const char* why);

  Engine* engine_;
  std::unique_ptr<AudioBackend> backend_;
  std::vector<Sound> sounds_;
  std::vector<std::vector<std::int16_t>> samples_;  // by sound; empty until rendered
  std::vector<bool> uploaded_;
  std::optional<SynthesisRun> ahead_;  // prepareAhead's sound under way
  std::size_t aheadSound_ = 0;
  std::vector<std::unique_ptr<Play>> plays_;         // kMaxPlays slots
  int voiceOwner_[kVoices];                          // play slot per voice, -1 free
  Ref<Node> listener_;
  bool enabled_ = true;
  bool focused_ = true;
  float duck_ = 1;        // music's gain under the other sounds, eased
  std::uint32_t serial_ = 0;
  std::uint64_t order_ = 0;  // plays in the order they began
  std::uint32_t variation_ = 0x2545F491u;  // the service's own random source: the game's is left alone
};

}  // namespace engine
