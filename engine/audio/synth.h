// Synth: the small synthesiser every sound file describes. A sound is layers of tones (an oscillator
// or noise through an envelope, a pitch slide and a filter, repeated if asked) or a sequence of notes
// played by instruments; rendering gives mono 16-bit samples at kSampleRate, the loudest at full
// scale (layers' and instruments' volumes weigh them against each other).
//
// Rendering is deterministic: only additions, multiplications, divisions, floor and ldexp on doubles,
// a sine and a power of two of our own, and an integer noise generator, so a file gives the same
// samples with every compiler and C library the game is built with.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

inline constexpr int kSampleRate = 44100;  // samples per second of every rendered sound

enum class Wave { Sine, Square, Triangle, Saw, Noise };
enum class FilterKind { None, LowPass, HighPass, BandPass };

struct Envelope {
  float attack = 0.005f;  // seconds from silence to full
  float decay = 0.1f;     // seconds from full down to the sustain level
  float sustain = 1.0f;   // level (0..1) held until the tone's length has passed
  float release = 0.05f;  // seconds from the sustain level to silence, after the length
};

struct Tone {
  Wave wave = Wave::Sine;
  float frequency = 440;     // hertz at the start; for noise, how often it picks a new value
  float slide = 0;           // octaves the pitch moves over the length (negative: falls)
  float vibratoRate = 0;     // hertz
  float vibratoDepth = 0;    // semitones either way
  float tremoloRate = 0;     // hertz of a loudness wobble (a rotor's chop)
  float tremoloDepth = 0;    // 0..1: how far the wobble dips
  float duty = 0.5f;         // square: the part of each period spent high
  float noise = 0;           // 0..1: white noise mixed into the oscillator
  float length = 0.2f;       // seconds before the release begins
  Envelope envelope;
  FilterKind filter = FilterKind::None;
  float cutoff = 1000;       // hertz
  float cutoffSlide = 0;     // octaves the cutoff moves over the length
  float resonance = 0;       // 0..1
  float volume = 1;          // 0..1
  float start = 0;           // seconds into the sound that this layer begins
  int repeats = 1;           // times the tone sounds
  float repeatInterval = 0.1f;  // seconds between two repeats
  float repeatPitch = 0;     // semitones each repeat rises (negative: falls)
  float repeatVolume = 1;    // each repeat's loudness as a part of the one before
  std::uint32_t seed = 1;    // of the noise
};

// One instrument playing a line of notes, one a step.
struct NoteTrack {
  Tone instrument;                        // its frequency is the note's
  std::vector<std::optional<int>> notes;  // semitone numbers (69 = A4 = 440 Hz); empty: rest
  std::vector<int> held;                  // steps each note lasts (a note and the holds after it)
  float gate = 0.8f;                      // part of the held steps the note sounds before its release
};

struct NoteSequence {
  float tempo = 120;     // beats per minute
  int stepsPerBeat = 2;
  std::vector<NoteTrack> tracks;  // a shorter track repeats to fill the longest
};

struct Synthesis {
  std::vector<Tone> layers;         // a sound of layered tones, or
  std::optional<NoteSequence> sequence; // a sequence of notes
  bool loop = false;                // tails wrap round to the start, so the loop has no seam
};

// Seconds the sound lasts: to the end of its last tail, or one turn of a loop.
double synthSeconds(const Synthesis& synthesis);
// Samples synthSeconds() makes at kSampleRate (at least 1).
std::size_t synthLength(const Synthesis& synthesis);
std::vector<std::int16_t> synthesize(const Synthesis& synthesis);

// One sounding of a tone in a sound: at what pitch, how loud, from which sample.
struct Sounding {
  Tone tone;
  double frequency, volume;
  std::uint32_t seed;
  std::size_t at;
};

// synthesize in parts, for a start-up spread over time: each step adds the next tones, about `samples`
// of them in all, in the order synthesize adds them, so the result is the same sample for sample.
class SynthesisRun {
public:
  explicit SynthesisRun(const Synthesis& synthesis);
  bool step(std::size_t samples);  // false once every tone is in
  std::vector<std::int16_t> take();  // the rest, then the samples
private:
  bool loop_;
  std::vector<double> mix_;
  std::vector<Sounding> soundings_;
  std::size_t next_ = 0;
};

// "C4", "F#3", "Bb5": the semitone number of a note name, nullopt when it is not one.
std::optional<int> noteNumber(const std::string& name);

// FNV-1a of the samples' little-endian bytes, as 16 hex digits: what a sound's hash test pins.
std::string sampleHash(const std::vector<std::int16_t>& samples);

}  // namespace engine
