// Sound files: a good one reads; a broken one is refused with every problem at its file and place.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/sound.h"

namespace {

using namespace engine;

std::optional<Sound> read(const std::string& text, Problems& problems) {
  auto doc = parseDataText(text, "data/sounds/test.json", problems);
  if (!doc) return std::nullopt;
  return readSound(*doc, "test", problems);
}

TEST(SoundFile, ReadsLayersAndHowTheSoundPlays) {
  Problems problems;
  auto s = read(R"({"notes": "a thud", "priority": 40, "volume": 0.9, "pitchVariation": 0.1, "maxVoices": 4,
                    "distance": {"full": 8, "silent": 60},
                    "layers": [{"wave": "sine", "frequency": 110, "slide": -1, "length": 0.12,
                                "envelope": {"attack": 0.002, "decay": 0.12, "sustain": 0, "release": 0.02}},
                               {"wave": "noise", "frequency": 22050, "length": 0.08, "start": 0.01,
                                "filter": {"type": "lowpass", "cutoff": 900}, "repeat": {"count": 2, "interval": 0.05}}]})",
                problems);
  ASSERT_TRUE(s) << problems.text();
  EXPECT_EQ(s->name, "test");
  EXPECT_EQ(s->settings.priority, 40);
  EXPECT_EQ(s->settings.maxVoices, 4);
  EXPECT_FLOAT_EQ(s->settings.silentBeyond, 60);
  ASSERT_EQ(s->synth.layers.size(), 2u);
  EXPECT_EQ(s->synth.layers[1].filter, FilterKind::LowPass);
  EXPECT_EQ(s->synth.layers[1].repeats, 2);
  EXPECT_NEAR(synthSeconds(s->synth), 0.01 + 0.05 + 0.08 + 0.05, 1e-6);
}

TEST(SoundFile, ReadsASequenceOfNotesWithHoldsAndRests) {
  Problems problems;
  auto s = read(R"({"loop": true, "music": true, "sequence": {"tempo": 120, "tracks": [
                    {"notes": "C4 - - . E4 .", "instrument": {"wave": "triangle"}}]}})",
                problems);
  ASSERT_TRUE(s) << problems.text();
  ASSERT_TRUE(s->synth.sequence);
  const NoteTrack& t = s->synth.sequence->tracks.at(0);
  EXPECT_EQ(t.notes, (std::vector<std::optional<int>>{60, std::nullopt, std::nullopt, std::nullopt, 64, std::nullopt}));
  EXPECT_EQ(t.held, (std::vector<int>{3, 0, 0, 1, 1, 1}));
  EXPECT_DOUBLE_EQ(synthSeconds(s->synth), 1.5);  // six steps of a quarter second, looped
}

struct BrokenCase {
  const char* name;
  const char* text;
  const char* place;    // the problem's JSON pointer, or "line:column" for a syntax error
  const char* message;  // part of its message
};

std::ostream& operator<<(std::ostream& os, const BrokenCase& c) { return os << c.name; }

class BrokenSoundFile : public testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenSoundFile, IsRefusedNamingTheFileAndThePlace) {
  const BrokenCase& c = GetParam();
  Problems problems;
  EXPECT_FALSE(read(c.text, problems));
  ASSERT_TRUE(problems.any());
  const std::string text = problems.text();
  EXPECT_NE(text.find(std::string("data/sounds/test.json:") + (c.place[0] == '/' || !c.place[0] ? " " : "") + c.place),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(c.message), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(
    SoundFile, BrokenSoundFile,
    testing::Values(
        BrokenCase{"NotJson", "{\"layers\": [", "1:", "not valid JSON"},
        BrokenCase{"Neither", R"({"volume": 1})", "", "missing \"layers\""},
        BrokenCase{"Both", R"({"layers": [], "sequence": {}})", "/sequence", "not both"},
        BrokenCase{"NoFrequency", R"({"layers": [{"length": 0.1}]})", "/layers/0/frequency", "missing"},
        BrokenCase{"BadWave", R"({"layers": [{"wave": "piano", "frequency": 440, "length": 0.1}]})", "/layers/0/wave", "\"sine\""},
        BrokenCase{"Unknown", R"({"layers": [{"frequency": 440, "length": 0.1, "pitch": 2}]})", "/layers/0/pitch", "unknown field"},
        BrokenCase{"Priority", R"({"priority": 101, "layers": [{"frequency": 440, "length": 0.1}]})", "/priority", "0 to 100"},
        BrokenCase{"Distance", R"({"distance": {"full": 10, "silent": 5}, "layers": [{"frequency": 440, "length": 0.1}]})",
                   "/distance/silent", "farther"},
        BrokenCase{"TooLong", R"({"layers": [{"frequency": 440, "length": 50, "repeat": {"count": 3, "interval": 10}}]})", "",
                   "60 s at most"},
        BrokenCase{"BadNote", R"({"sequence": {"tempo": 100, "tracks": [{"notes": "C4 X4", "instrument": {}}]}})",
                   "/sequence/tracks/0/notes", "\"X4\" is not a note"},
        BrokenCase{"InstrumentPitch", R"({"sequence": {"tempo": 100, "tracks": [{"notes": "C4", "instrument": {"frequency": 3}}]}})",
                   "/sequence/tracks/0/instrument/frequency", "unknown field"},
        BrokenCase{"Uneven", R"({"sequence": {"tempo": 100, "tracks": [{"notes": "C4 D4 E4", "instrument": {}}, {"notes": "C3 D3", "instrument": {}}]}})",
                   "/sequence/tracks", "do not fill"}),
    [](const testing::TestParamInfo<BrokenCase>& p) { return std::string(p.param.name); });

}  // namespace
