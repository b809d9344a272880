#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "tests/engine/anim/anim_fixture.h"
#include "tests/param_names.h"

using namespace animtest;
using test_names::PrintTo;

TEST(ClipDataTest, AClipReadsDegreesAndSmoothsBetweenKeys) {
  engine::Problems problems;
  auto clip = engine::parseClip(R"({"length": 1, "loop": true,
      "rotations": {"thigh": [[0, -30, 0, 0], [0.5, 30, 0, 0]]},
      "positions": {"hips": [[0, 0, 0, 0], [0.5, 0, 0.1, 0]]}})", "run.json", problems);
  ASSERT_TRUE(clip) << problems.text();
  EXPECT_EQ(clip->name, "run");
  const auto& thigh = clip->rotations.at(0);
  ASSERT_EQ(thigh.times.size(), 3u) << "a looping track closes on its first key";
  EXPECT_NEAR(degreesAbout(clip->sample(thigh, 0.5f), 0), 30.0f, 1e-3);
  EXPECT_NEAR(degreesAbout(clip->sample(thigh, 0.25f), 0), 0.0f, 1e-2);
  EXPECT_NEAR(degreesAbout(clip->sample(thigh, clip->localTime(1.5f)), 0), 30.0f, 1e-3) << "it wraps";
  // The curve passes each key with no corner: equal slopes just before and after a key.
  float before = degreesAbout(clip->sample(thigh, 0.49f), 0), after = degreesAbout(clip->sample(thigh, 0.51f), 0);
  EXPECT_NEAR(before, after, 0.2f);
  EXPECT_NEAR(clip->sample(clip->positions.at(0), 0.5f).y, 0.1f, 1e-5);
}

struct BrokenCase {
  const char* what;
  std::string text;
  const char* message;  // part of the error
};

class BrokenControllerTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenControllerTest, ABrokenFileNamesTheFileThePlaceAndTheFault) {
  engine::Problems problems;
  auto c = controllerFrom(GetParam().text, problems);
  EXPECT_FALSE(c);
  EXPECT_NE(problems.text().find("test.controller.json"), std::string::npos) << problems.text();
  EXPECT_NE(problems.text().find(GetParam().message), std::string::npos) << problems.text();
}

namespace {
std::string with(std::string from, const std::string& to) {
  std::string s = kController;
  auto at = s.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return s.replace(at, from.size(), to);
}
}  // namespace

INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenControllerTest,
    ::testing::Values(
        BrokenCase{"not json", "{\"parameters\": [,]}", "test.controller.json:1:17: not valid JSON"},
        BrokenCase{"unknown kind", with("\"kind\": \"int\"", "\"kind\": \"float\""), "/parameters/1/kind: expected \"bool\", \"int\" or \"trigger\""},
        BrokenCase{"missing clip", with("\"clip\": \"run\"", "\"clip\": \"sprint\""), "/layers/0/states/1/clip: no clip sprint"},
        BrokenCase{"unknown target", with("\"to\": \"run\"", "\"to\": \"sprint\""), "/layers/0/transitions/2/to: names no state"},
        BrokenCase{"unknown source", with("[\"jump0\", \"jump1\"]", "[\"jump0\", \"jump9\"]"), "/layers/0/transitions/4/from: no state \"jump9\""},
        BrokenCase{"undeclared parameter", with("[\"Running\"]", "[\"Sprinting\"]"), "/layers/0/transitions/2/when/0: condition \"Sprinting\" names no declared parameter"},
        BrokenCase{"int without comparison", with("\"JumpNumber == 0\"", "\"JumpNumber\""), "an int parameter needs a comparison"},
        BrokenCase{"bad number", with("\"JumpNumber == 0\"", "\"JumpNumber == zero\""), "\"zero\" is not a whole number"},
        BrokenCase{"comparing a bool", with("[\"Running\"]", "[\"Running == 1\"]"), "only an int parameter is compared"},
        BrokenCase{"no condition", with("\"when\": [\"Throw\"], ", ""), "/layers/1/transitions/0: needs a condition or an exit time"},
        BrokenCase{"bad weight", with("\"weight\": 0", "\"weight\": 2"), "/layers/1/weight: expected a number from 0 to 1"},
        BrokenCase{"bad default", with("\"default\": \"none\"", "\"default\": \"nothing\""), "/layers/1/default: names no state"},
        BrokenCase{"infinite state speed", with("{\"name\": \"run\", \"clip\": \"run\"}", "{\"name\": \"run\", \"clip\": \"run\", \"speed\": 1e308}"),
                   "/layers/0/states/1/speed: expected a number from 0.01 to 100 (got 1e+308)"},
        BrokenCase{"huge int default", with("{\"name\": \"JumpNumber\", \"kind\": \"int\"}", "{\"name\": \"JumpNumber\", \"kind\": \"int\", \"default\": 1000000000000}"),
                   "/parameters/1/default: expected a whole number from -2147483648 to 2147483647 (got 1000000000000)"},
        BrokenCase{"unknown field", with("\"duration\": 0.5", "\"duraton\": 0.5"), "/layers/0/transitions/2/duraton: unknown field"}),
    [](const auto& p) {
      std::string n = p.param.what;
      for (auto& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return n;
    });

struct BrokenClipCase {
  const char* what;
  const char* text;
  const char* message;
};

class BrokenClipTest : public ::testing::TestWithParam<BrokenClipCase> {};

TEST_P(BrokenClipTest, ABrokenClipNamesThePlaceAndTheFault) {
  engine::Problems problems;
  EXPECT_FALSE(engine::parseClip(GetParam().text, "clips/wave.json", problems));
  EXPECT_NE(problems.text().find(std::string("clips/wave.json: ") + GetParam().message), std::string::npos) << problems.text();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenClipTest,
    ::testing::Values(
        BrokenClipCase{"no length", R"({"rotations": {"arm": [[0, 1, 2, 3]]}})", "/length: expected the clip's length"},
        BrokenClipCase{"short key", R"({"length": 1, "rotations": {"arm": [[0, 1, 2]]}})", "/rotations/arm/0: expected a key"},
        BrokenClipCase{"time past the end", R"({"length": 1, "rotations": {"arm": [[0, 0, 0, 0], [2, 0, 0, 0]]}})", "/rotations/arm/1: key time"},
        BrokenClipCase{"times out of order", R"({"length": 1, "rotations": {"arm": [[0.5, 0, 0, 0], [0.2, 0, 0, 0]]}})", "/rotations/arm/1: key times must increase"},
        BrokenClipCase{"loop starting late", R"({"length": 1, "loop": true, "positions": {"hips": [[0.5, 0, 0, 0]]}})", "/positions/hips/0: a looping clip's track must start at 0 s"},
        BrokenClipCase{"no tracks", R"({"length": 1})", "/rotations: a clip needs rotation or position tracks"},
        BrokenClipCase{"infinite length", R"({"length": 1e308, "rotations": {"arm": [[0, 1, 2, 3]]}})", "/length: expected a number from 0.001 to 600 (got 1e+308)"},
        BrokenClipCase{"tiny length", R"({"length": 1e-40, "rotations": {"arm": [[0, 1, 2, 3]]}})", "/length: expected a number from 0.001 to 600 (got 1e-40)"},
        BrokenClipCase{"huge key value", R"({"length": 1, "rotations": {"arm": [[0, 1e308, 2, 3]]}})", "/rotations/arm/0: expected a key"},
        BrokenClipCase{"bone given twice", R"({"length": 1, "rotations": {"arm": [[0, 1, 2, 3]], "arm": [[0, 0, 0, 0]]}})", "/rotations/arm: given twice"}),
    [](const auto& p) {
      std::string n = p.param.what;
      for (auto& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return n;
    });

TEST(AnimationLibraryTest, AMissingFileIsReportedOnceAndALoadedOneIsShared) {
  engine::AnimationLibrary library;
  engine::Problems problems;
  EXPECT_FALSE(library.controller("/nonexistent/hero.controller.json", problems));
  EXPECT_FALSE(library.controller("/nonexistent/hero.controller.json", problems));  // a second level naming it
  EXPECT_EQ(problems.text(), "/nonexistent/hero.controller.json: cannot open the file");
}

TEST(AnimationLibraryTest, AClipNameLeadingOutOfTheClipsFolderIsRefused) {
  std::string pattern = (std::filesystem::temp_directory_path() / "quorral-anim-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path dir = pattern;
  std::filesystem::create_directories(dir / "animation" / "clips");
  std::ofstream(dir / "secret.json") << R"({"length": 1, "rotations": {"arm": [[0, 1, 2, 3]]}})";
  std::ofstream(dir / "animation" / "c.controller.json")
      << R"({"parameters": [], "layers": [{"states": [{"name": "s", "clip": "../../secret"}]}]})";
  engine::AnimationLibrary library;
  engine::Problems problems;
  EXPECT_FALSE(library.controller((dir / "animation" / "c.controller.json").string(), problems));
  EXPECT_NE(problems.text().find("/layers/0/states/0/clip: \"../../secret.json\" leads out of the data folder"), std::string::npos)
      << problems.text();
  std::filesystem::remove_all(dir);
}
