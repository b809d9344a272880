// Sound: one sound file of data/sounds/ (docs/audio.md): how to synthesise it and how it plays. The
// name is the file's stem ("lasso_throw.json" plays as "lasso_throw").
#pragma once

#include <optional>
#include <string>

#include "engine/audio/synth.h"
#include "engine/data/data.h"

namespace engine {

inline constexpr double kMaxSoundSeconds = 60;  // longer files are refused: every sound is held in memory

struct SoundSettings {
  int priority = 50;           // 0..100: with every voice busy, a sound takes the voice of a lower one
  float volume = 1;            // 0..1
  bool loop = false;           // plays until stopped
  float pitchVariation = 0;    // 0..0.5: each play's pitch is off by up to this part, up or down
  bool timeScaled = true;      // pitch and speed follow the time scale (slow motion)
  bool music = false;          // quieter while other sounds play
  int maxVoices = 16;          // plays of this sound at once; one more cuts the oldest
  float fullWithin = 0;        // metres: a placed sound is at full volume this near the listener
  float silentBeyond = 0;      // metres: and silent this far (0: distance changes nothing)
};

struct Sound {
  std::string name;
  Synthesis synth;
  SoundSettings settings;
};

// Reads a sound; nullopt with every problem added (file and JSON pointer) when it is broken.
std::optional<Sound> readSound(const DataDocument& doc, const std::string& name, Problems& problems);
std::optional<Sound> loadSoundFile(const std::string& path, Problems& problems);

}  // namespace engine
