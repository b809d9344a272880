// The synthesiser: how long a sound lasts, loops without a seam, notes by name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/audio/synth.h"

namespace {

using namespace engine;

Tone timed(float length, float release, float start = 0, int repeats = 1, float interval = 0.1f) {
  Tone t;
  t.length = length;
  t.envelope.release = release;
  t.start = start;
  t.repeats = repeats;
  t.repeatInterval = interval;
  return t;
}

NoteTrack track(std::vector<std::optional<int>> notes, float release) {
  NoteTrack t;
  t.notes = notes;
  t.held.assign(notes.size(), 1);
  t.instrument.envelope.release = release;
  return t;
}

struct LengthCase {
  const char* name;
  Synthesis synthesis;
  double seconds;
};

std::ostream& operator<<(std::ostream& os, const LengthCase& c) { return os << c.name; }

class SynthLength : public testing::TestWithParam<LengthCase> {};

TEST_P(SynthLength, LastsToItsLastTailOrOneTurnOfItsLoop) {
  const LengthCase& c = GetParam();
  EXPECT_NEAR(synthSeconds(c.synthesis), c.seconds, 1e-6);
  EXPECT_EQ(synthesize(c.synthesis).size(), static_cast<std::size_t>(c.seconds * kSampleRate + 0.5));
}

NoteSequence sequence(std::vector<NoteTrack> tracks) {
  NoteSequence s;
  s.tempo = 120;  // two steps a beat: a step is 0.25 s
  s.tracks = std::move(tracks);
  return s;
}

INSTANTIATE_TEST_SUITE_P(
    Synth, SynthLength,
    testing::Values(LengthCase{"OneTone", {{timed(0.2f, 0.05f)}, {}, false}, 0.25},
                    LengthCase{"LayersStartLate", {{timed(0.2f, 0.05f), timed(0.1f, 0.1f, 0.5f)}, {}, false}, 0.7},
                    LengthCase{"Repeats", {{timed(0.1f, 0.0f, 0, 3, 0.2f)}, {}, false}, 0.5},
                    LengthCase{"ALoopWithoutItsTail", {{timed(1.0f, 0.3f)}, {}, true}, 1.0},
                    LengthCase{"NotesAndTheLastTail", {{}, sequence({track({60, 62, 64, 65}, 0.5f)}), false}, 1.5},
                    LengthCase{"ALoopOfNotes", {{}, sequence({track({60, 62, 64, 65}, 0.5f), track({48, 50}, 0.5f)}), true}, 1.0}),
    [](const testing::TestParamInfo<LengthCase>& p) { return std::string(p.param.name); });

TEST(Synth, ALoopsTailWrapsRoundToItsStartSoTheLoopHasNoSeam) {
  Tone t = timed(0.5f, 0.2f);
  t.envelope = {0, 0, 0.5f, 0.2f};  // steady from the first sample; a 0.2 s tail after 0.5 s
  const auto plain = synthesize({{t}, {}, false}), loop = synthesize({{t}, {}, true});
  const auto tail = static_cast<std::size_t>(0.2 * kSampleRate), turn = static_cast<std::size_t>(0.5 * kSampleRate);
  ASSERT_EQ(loop.size(), turn);
  ASSERT_EQ(plain.size(), turn + tail);
  int differ = 0;
  for (std::size_t i = 0; i < tail; ++i) differ += loop[i] != plain[i];
  EXPECT_GT(differ, static_cast<int>(tail / 2)) << "the tail sounds over the start";
  // After it the two are the same tone (each put at full scale by its own loudest sample).
  std::size_t loudest = tail + 1;
  for (std::size_t i = tail + 1; i < turn; ++i)
    if (std::abs(plain[i]) > std::abs(plain[loudest])) loudest = i;
  const double k = static_cast<double>(loop[loudest]) / plain[loudest];
  for (std::size_t i = tail + 1; i < turn; ++i) ASSERT_NEAR(loop[i], k * plain[i], 1.5) << i;
}

TEST(Synth, NoteNamesGiveSemitoneNumbers) {
  const std::pair<const char*, std::optional<int>> cases[] = {
      {"A4", 69}, {"C4", 60}, {"F#3", 54}, {"Bb5", 82}, {"C0", 12}, {"B8", 119}, {"Cb4", 59},
      {"H4", std::nullopt}, {"C9", std::nullopt}, {"c4", std::nullopt}, {"G#", std::nullopt}, {"C##4", std::nullopt}, {"", std::nullopt}};
  for (const auto& [name, number] : cases) EXPECT_EQ(noteNumber(name), number) << name;
}

}  // namespace
