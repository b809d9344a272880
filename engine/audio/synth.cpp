#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kLn2 = 0.6931471805599453;
constexpr double kHighestFrequency = kSampleRate / 2.0;
constexpr double kLowestFrequency = 1.0;
// Above this the filter's coefficient leaves the range where it stays stable.
constexpr double kHighestCutoff = kSampleRate / 6.0;
constexpr double kLowestCutoff = 10.0;
constexpr double kFullScale = 0.98;  // a sound's loudest sample, of the largest a sample can hold

// sin(2 pi x) from a polynomial: the C libraries' sin differ in the last bit.
double sinCycles(double x) {
  double r = x - std::floor(x);
  double sign = 1;
  if (r >= 0.5) {
    r -= 0.5;
    sign = -1;
  }
  if (r > 0.25) r = 0.5 - r;
  const double t = r * kTwoPi, t2 = t * t;
  // Taylor terms to t^15: under 1e-9 from the true value on [0, pi/2].
  double s = 1.0;
  for (double k = 15; k >= 3; k -= 2) s = 1.0 - s * t2 / (k * (k - 1));
  return sign * s * t;
}

// 2^x from a polynomial and an exact scaling, for the same reason.
double exp2Of(double x) {
  x = std::clamp(x, -60.0, 60.0);
  const double n = std::floor(x);
  const double y = (x - n) * kLn2;  // e^y for y in [0, ln 2): Taylor terms to y^12
  double e = 1.0;
  for (double k = 12; k >= 1; --k) e = 1.0 + e * y / k;
  return std::ldexp(e, static_cast<int>(n));
}

// xorshift32: the same numbers everywhere.
struct Noise {
  std::uint32_t state;
  explicit Noise(std::uint32_t seed) : state(seed ? seed : 0x9E3779B9u) {}
  double next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<double>(static_cast<std::int32_t>(state)) / 2147483648.0;  // [-1, 1)
  }
};

std::size_t samplesOf(double seconds) {
  return seconds <= 0 ? 0 : static_cast<std::size_t>(std::floor(seconds * kSampleRate + 0.5));
}

double envelopeAt(const Envelope& e, double length, double t) {
  auto held = [&](double u) {
    if (u < e.attack) return u / e.attack;
    if (u < e.attack + e.decay) return 1.0 - (1.0 - e.sustain) * (u - e.attack) / e.decay;
    return static_cast<double>(e.sustain);
  };
  if (t < length) return held(t);
  if (e.release <= 0) return 0.0;
  const double u = (t - length) / e.release;
  return u >= 1 ? 0.0 : held(length) * (1.0 - u);
}

double toneSeconds(const Tone& t) { return static_cast<double>(t.length) + t.envelope.release; }

// Where the last repeat of a layer ends, with or without its release.
double layerEnd(const Tone& t, bool withRelease) {
  return t.start + static_cast<double>(t.repeats - 1) * t.repeatInterval + (withRelease ? toneSeconds(t) : t.length);
}

double stepSeconds(const NoteSequence& s) { return 60.0 / (static_cast<double>(s.tempo) * s.stepsPerBeat); }

std::size_t longestTrack(const NoteSequence& s) {
  std::size_t steps = 0;
  for (const NoteTrack& t : s.tracks) steps = std::max(steps, t.notes.size());
  return steps;
}

// Adds one sounding of a tone, `frequency` hertz at its start, at sample `at` of the mix. A loop's mix
// takes what runs past its end at its start.
void addTone(const Tone& tone, double frequency, double volume, std::uint32_t seed, std::size_t at, bool wrap,
             std::vector<double>& mix) {
  const std::size_t count = std::max<std::size_t>(1, samplesOf(toneSeconds(tone)));
  const double length = std::max(static_cast<double>(tone.length), 1e-6);
  Noise noise(seed);
  double phase = 0, held = noise.next(), low = 0, band = 0;
  const double q = 1.41 - 1.31 * static_cast<double>(tone.resonance);
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t index = at + i;
    if (index >= mix.size()) {
      if (!wrap || mix.empty()) break;
      index %= mix.size();
    }
    const double t = static_cast<double>(i) / kSampleRate;
    const double level = envelopeAt(tone.envelope, length, t);
    double octaves = tone.slide * t / length;
    if (tone.vibratoDepth != 0) octaves += tone.vibratoDepth / 12.0 * sinCycles(tone.vibratoRate * t);
    const double f = std::clamp(frequency * exp2Of(octaves), kLowestFrequency, kHighestFrequency);
    double v = 0;
    switch (tone.wave) {
      case Wave::Sine: v = sinCycles(phase); break;
      case Wave::Square: v = phase < tone.duty ? 1.0 : -1.0; break;
      case Wave::Triangle: v = 4.0 * std::fabs(phase - 0.5) - 1.0; break;
      case Wave::Saw: v = 2.0 * phase - 1.0; break;
      case Wave::Noise: v = held; break;
    }
    phase += f / kSampleRate;
    if (phase >= 1.0) {
      phase -= std::floor(phase);
      if (tone.wave == Wave::Noise) held = noise.next();
    }
    if (tone.noise > 0) v = (1.0 - tone.noise) * v + tone.noise * noise.next();
    if (tone.tremoloDepth > 0) v *= 1.0 - tone.tremoloDepth * (0.5 + 0.5 * sinCycles(tone.tremoloRate * t));
    if (tone.filter != FilterKind::None) {
      const double cutoff = std::clamp(tone.cutoff * exp2Of(tone.cutoffSlide * t / length), kLowestCutoff, kHighestCutoff);
      const double g = std::min(2.0 * sinCycles(cutoff / (2.0 * kSampleRate)), 1.9 - q);
      low += g * band;
      const double high = v - low - q * band;
      band += g * high;
      v = tone.filter == FilterKind::LowPass ? low : tone.filter == FilterKind::HighPass ? high : band;
    }
    mix[index] += v * level * volume;
  }
}

void layerSoundings(const Tone& tone, std::vector<Sounding>& out) {
  for (int k = 0; k < tone.repeats; ++k) {
    const double start = tone.start + static_cast<double>(k) * tone.repeatInterval;
    const double frequency = tone.frequency * exp2Of(static_cast<double>(k) * tone.repeatPitch / 12.0);
    double volume = tone.volume;
    for (int j = 0; j < k; ++j) volume *= tone.repeatVolume;
    out.push_back({tone, frequency, volume, tone.seed + static_cast<std::uint32_t>(k), samplesOf(start)});
  }
}

void sequenceSoundings(const NoteSequence& s, std::vector<Sounding>& out) {
  const double step = stepSeconds(s);
  const std::size_t steps = longestTrack(s);
  for (const NoteTrack& track : s.tracks) {
    if (track.notes.empty()) continue;
    for (std::size_t at = 0; at < steps; ++at) {
      const std::size_t i = at % track.notes.size();
      if (!track.notes[i]) continue;
      Tone tone = track.instrument;
      tone.length = static_cast<float>(track.held[i] * step * track.gate);
      const double frequency = 440.0 * exp2Of((*track.notes[i] - 69) / 12.0);
      out.push_back({tone, frequency, tone.volume, tone.seed + static_cast<std::uint32_t>(at), samplesOf(at * step)});
    }
  }
}

}  // namespace

double synthSeconds(const Synthesis& synthesis) {
  if (synthesis.sequence) {
    const double turn = static_cast<double>(longestTrack(*synthesis.sequence)) * stepSeconds(*synthesis.sequence);
    if (synthesis.loop) return turn;
    double end = turn;
    for (const NoteTrack& t : synthesis.sequence->tracks) end = std::max(end, turn + static_cast<double>(t.instrument.envelope.release));
    return end;
  }
  double end = 0;
  for (const Tone& t : synthesis.layers) end = std::max(end, layerEnd(t, !synthesis.loop));
  return end;
}

std::size_t synthLength(const Synthesis& synthesis) { return std::max<std::size_t>(1, samplesOf(synthSeconds(synthesis))); }

SynthesisRun::SynthesisRun(const Synthesis& synthesis) : loop_(synthesis.loop), mix_(synthLength(synthesis), 0.0) {
  if (synthesis.sequence) sequenceSoundings(*synthesis.sequence, soundings_);
  for (const Tone& t : synthesis.layers) layerSoundings(t, soundings_);
}

bool SynthesisRun::step(std::size_t samples) {
  std::size_t done = 0;
  while (next_ < soundings_.size() && done < samples) {
    const Sounding& s = soundings_[next_++];
    addTone(s.tone, s.frequency, s.volume, s.seed, s.at, loop_, mix_);
    done += std::max<std::size_t>(1, samplesOf(toneSeconds(s.tone)));
  }
  return next_ < soundings_.size();
}

std::vector<std::int16_t> SynthesisRun::take() {
  step(static_cast<std::size_t>(-1));
  // The loudest sample is put at full scale: layers' volumes weigh them against each other, and the
  // sound's own volume says how loud it plays.
  double peak = 0;
  for (double& v : mix_) {
    if (v != v) v = 0;  // a NaN is silence
    peak = std::max(peak, std::fabs(v));
  }
  const double gain = peak > 0 ? kFullScale / peak : 0;
  std::vector<std::int16_t> out(mix_.size());
  for (std::size_t i = 0; i < mix_.size(); ++i)
    out[i] = static_cast<std::int16_t>(std::floor(std::clamp(mix_[i] * gain, -1.0, 1.0) * 32767.0 + 0.5));
  return out;
}

std::vector<std::int16_t> synthesize(const Synthesis& synthesis) { return SynthesisRun(synthesis).take(); }

std::optional<int> noteNumber(const std::string& name) {
  static constexpr int kOffsets[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  if (name.size() < 2 || name.size() > 3) return std::nullopt;
  const char letter = name[0];
  if (letter < 'A' || letter > 'G') return std::nullopt;
  int semitone = kOffsets[letter - 'A'];
  std::size_t i = 1;
  if (name[i] == '#' || name[i] == 'b') {
    semitone += name[i] == '#' ? 1 : -1;
    ++i;
  }
  if (i + 1 != name.size() || name[i] < '0' || name[i] > '8') return std::nullopt;
  return 12 * (name[i] - '0' + 1) + semitone;
}

std::string sampleHash(const std::vector<std::int16_t>& samples) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (std::int16_t s : samples) {
    const auto u = static_cast<std::uint16_t>(s);
    for (std::uint8_t byte : {static_cast<std::uint8_t>(u & 0xff), static_cast<std::uint8_t>(u >> 8)}) {
      h ^= byte;
      h *= 0x100000001b3ull;
    }
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return text;
}

}  // namespace engine
