// Reading a sound file: its layers or its sequence, and how it plays.
#include <filesystem>
#include <sstream>

#include "engine/audio/sound.h"

namespace engine {

namespace {

constexpr int kMaxLayers = 16;
constexpr int kMaxTracks = 8;
constexpr std::size_t kMaxSteps = 1024;

// What a tone must say depends on where it stands: a layer gives its pitch, length and start; an
// instrument takes them from its notes.
enum class ToneUse { Layer, Instrument };

void readTone(DataReader& r, ToneUse use, Tone& t) {
  r.allowNotes();
  t.wave = r.enumeration<Wave>("wave", {{"sine", Wave::Sine}, {"square", Wave::Square}, {"triangle", Wave::Triangle},
                                        {"saw", Wave::Saw}, {"noise", Wave::Noise}},
                               Wave::Sine);
  if (use == ToneUse::Layer) {
    t.frequency = r.number("frequency", required, {1, 22050});
    t.length = r.number("length", required, {0.001, kMaxSoundSeconds});
    t.start = r.number("start", 0.0f, {0, kMaxSoundSeconds});
    r.child("repeat", [&](DataReader& rep) {
      t.repeats = rep.integer("count", required, {1, 64});
      t.repeatInterval = rep.number("interval", required, {0.001, 10});
      t.repeatPitch = rep.number("pitch", 0.0f, {-24, 24});
      t.repeatVolume = rep.number("volume", 1.0f, {0, 1});
    });
  }
  t.slide = r.number("slide", 0.0f, {-8, 8});
  t.duty = r.number("duty", 0.5f, {0.01, 0.99});
  t.noise = r.number("noise", 0.0f, {0, 1});
  t.volume = r.number("volume", 1.0f, {0, 1});
  t.seed = static_cast<std::uint32_t>(r.integer("seed", 1, {0, 2147483647}));
  r.child("vibrato", [&](DataReader& v) {
    t.vibratoRate = v.number("rate", required, {0, 50});
    t.vibratoDepth = v.number("depth", required, {0, 12});
  });
  r.child("tremolo", [&](DataReader& v) {
    t.tremoloRate = v.number("rate", required, {0, 100});
    t.tremoloDepth = v.number("depth", required, {0, 1});
  });
  r.child("envelope", [&](DataReader& e) {
    t.envelope.attack = e.number("attack", t.envelope.attack, {0, 10});
    t.envelope.decay = e.number("decay", t.envelope.decay, {0, 10});
    t.envelope.sustain = e.number("sustain", t.envelope.sustain, {0, 1});
    t.envelope.release = e.number("release", t.envelope.release, {0, 10});
  });
  r.child("filter", [&](DataReader& f) {
    t.filter = f.enumeration<FilterKind>(
                    "type", {{"lowpass", FilterKind::LowPass}, {"highpass", FilterKind::HighPass}, {"bandpass", FilterKind::BandPass}},
                    required)
                   .value_or(FilterKind::None);
    t.cutoff = f.number("cutoff", required, {10, 22050});
    t.cutoffSlide = f.number("slide", 0.0f, {-8, 8});
    t.resonance = f.number("resonance", 0.0f, {0, 1});
  });
}

// "C4 - . E4": a note a step; "-" holds the note before it a step longer, "." is a rest.
void readNotes(DataReader& r, NoteTrack& track) {
  auto text = r.text("notes", required);
  std::istringstream in(text);
  std::string word;
  while (in >> word) {
    if (track.notes.size() == kMaxSteps) {
      r.fail("notes", "more than " + std::to_string(kMaxSteps) + " steps");
      return;
    }
    if (word == "-") {
      std::size_t i = track.notes.size();
      while (i > 0 && !track.notes[i - 1] && track.held[i - 1] == 0) --i;  // back past the holds
      if (i > 0 && track.notes[i - 1]) ++track.held[i - 1];
      track.notes.push_back(std::nullopt);
      track.held.push_back(0);
      continue;
    }
    if (word == ".") {
      track.notes.push_back(std::nullopt);
      track.held.push_back(1);  // a rest: nothing for a hold after it to lengthen
      continue;
    }
    auto n = noteNumber(word);
    if (!n) {
      r.fail("notes", "\"" + word + "\" is not a note (C4, F#3, Bb2), a hold (-) or a rest (.)");
      return;
    }
    track.notes.push_back(*n);
    track.held.push_back(1);
  }
  if (track.notes.empty()) r.fail("notes", "no steps");
}

void readSequence(DataReader& r, NoteSequence& s) {
  s.tempo = r.number("tempo", required, {20, 400});
  s.stepsPerBeat = r.integer("stepsPerBeat", 2, {1, 16});
  r.array("tracks", [&](DataReader& t, std::size_t index) {
    if (index >= kMaxTracks) {
      if (index == kMaxTracks) t.fail("more than " + std::to_string(kMaxTracks) + " tracks");
      return;
    }
    NoteTrack track;
    t.allowNotes();
    readNotes(t, track);
    track.gate = t.number("gate", 0.8f, {0.05, 1});
    if (!t.child("instrument", [&](DataReader& i) { readTone(i, ToneUse::Instrument, track.instrument); }, true)) return;
    s.tracks.push_back(std::move(track));
  });
  std::size_t longest = 0;
  for (const NoteTrack& t : s.tracks) longest = std::max(longest, t.notes.size());
  for (std::size_t i = 0; i < s.tracks.size(); ++i)
    if (!s.tracks[i].notes.empty() && longest % s.tracks[i].notes.size() != 0)
      r.fail("tracks", "track " + std::to_string(i) + " has " + std::to_string(s.tracks[i].notes.size()) +
                           " steps, which do not fill the longest track's " + std::to_string(longest) + " by repeating");
}

void readSettings(DataReader& r, SoundSettings& s) {
  s.priority = r.integer("priority", s.priority, {0, 100});
  s.volume = r.number("volume", s.volume, {0, 1});
  s.loop = r.boolean("loop", s.loop);
  s.pitchVariation = r.number("pitchVariation", s.pitchVariation, {0, 0.5});
  s.timeScaled = r.boolean("timeScaled", s.timeScaled);
  s.music = r.boolean("music", s.music);
  s.maxVoices = r.integer("maxVoices", s.maxVoices, {1, 16});
  r.child("distance", [&](DataReader& d) {
    s.fullWithin = d.number("full", required, {0, 10000});
    s.silentBeyond = d.number("silent", required, {0.01, 10000});
    if (s.silentBeyond <= s.fullWithin) d.fail("silent", "must be farther than \"full\"");
  });
}

}  // namespace

std::optional<Sound> readSound(const DataDocument& doc, const std::string& name, Problems& problems) {
  const std::size_t before = problems.count();
  DataReader r(doc, problems);
  r.allowNotes();
  Sound sound;
  sound.name = name;
  readSettings(r, sound.settings);
  sound.synth.loop = sound.settings.loop;
  const bool layered = r.has("layers"), sequenced = r.has("sequence");
  if (layered && sequenced) {
    r.fail("sequence", "a sound has \"layers\" or a \"sequence\", not both");
  } else if (!layered && !sequenced) {
    r.fail("missing \"layers\" (tones) or \"sequence\" (notes)");
  } else if (layered) {
    r.array("layers", [&](DataReader& l, std::size_t index) {
      if (index >= kMaxLayers) {
        if (index == kMaxLayers) l.fail("more than " + std::to_string(kMaxLayers) + " layers");
        return;
      }
      Tone t;
      readTone(l, ToneUse::Layer, t);
      sound.synth.layers.push_back(t);
    });
    if (sound.synth.layers.empty() && problems.count() == before) r.fail("layers", "no layers");
  } else {
    NoteSequence s;
    r.child("sequence", [&](DataReader& q) { readSequence(q, s); });
    if (!s.tracks.empty()) sound.synth.sequence = std::move(s);
  }
  r.finish();
  if (problems.count() != before) return std::nullopt;
  const double seconds = synthSeconds(sound.synth);
  if (seconds > kMaxSoundSeconds) {
    r.fail("lasts " + shortNumber(seconds) + " s; a sound may last " + shortNumber(kMaxSoundSeconds) + " s at most");
    return std::nullopt;
  }
  return sound;
}

std::optional<Sound> loadSoundFile(const std::string& path, Problems& problems) {
  auto doc = loadDataFile(path, problems);
  if (!doc) return std::nullopt;
  return readSound(*doc, std::filesystem::path(path).stem().string(), problems);
}

}  // namespace engine
