// Scripted input: broken lines are named, actions land in the right frame, presses release next frame.
#include <gtest/gtest.h>

#include "app/input_script.h"
#include "tests/param_names.h"

using app::InputScript;
using test_names::PrintTo;

struct BrokenLine {
  const char* name;
  const char* line;
  const char* what;  // what the message must mention
};

class BrokenScriptLine : public testing::TestWithParam<BrokenLine> {};

TEST_P(BrokenScriptLine, IsRefusedWithItsLineNumber) {
  auto [name, line, what] = GetParam();
  engine::Problems problems;
  auto s = InputScript::parse(std::string("{\"t\": 0.1, \"key\": \"Space\"}\n") + line + "\n", "script.jsonl", problems);
  EXPECT_FALSE(s.has_value());
  EXPECT_NE(problems.text().find("script.jsonl:2:"), std::string::npos) << problems.text();
  EXPECT_NE(problems.text().find(what), std::string::npos) << problems.text();
}

INSTANTIATE_TEST_SUITE_P(
    Script, BrokenScriptLine,
    testing::Values(BrokenLine{"NotJson", "{not json", "JSON"}, BrokenLine{"NotAnObject", "[1, 2]", "JSON object"},
                    BrokenLine{"NoTime", "{\"press\": [0.5, 0.5]}", "\"t\""},
                    BrokenLine{"NegativeTime", "{\"t\": -1, \"key\": \"Space\"}", "\"t\""},
                    BrokenLine{"FrameZero", "{\"frame\": 0, \"key\": \"Space\"}", "\"frame\""},
                    BrokenLine{"NoAction", "{\"t\": 1}", "exactly one action"},
                    BrokenLine{"TwoActions", "{\"t\": 1, \"key\": \"Space\", \"tap\": \"Start\"}", "exactly one action"},
                    BrokenLine{"PressOneNumber", "{\"t\": 1, \"press\": [0.5]}", "[u, v]"},
                    BrokenLine{"PressOffScreen", "{\"t\": 1, \"press\": [1.5, 0.2]}", "[0, 1]"},
                    BrokenLine{"UnknownKey", "{\"t\": 1, \"key\": \"Hyper\"}", "unknown key"},
                    BrokenLine{"ChordOfTwoKeys", "{\"t\": 1, \"key\": \"S+Q\"}", "unknown key \"S+Q\""},
                    BrokenLine{"ChordWithoutItsKey", "{\"t\": 1, \"key\": \"Ctrl+\"}", "unknown key"},
                    BrokenLine{"EmptyText", "{\"t\": 1, \"text\": \"\"}", "non-empty"},
                    BrokenLine{"MoveOffScreen", "{\"t\": 1, \"move\": [2, 0]}", "\"move\" fractions"},
                    BrokenLine{"PointAndKey", "{\"t\": 1, \"down_at\": [0, 0, 0], \"key\": \"A\"}", "exactly one action"},
                    BrokenLine{"WheelNotANumber", "{\"t\": 1, \"wheel\": \"up\"}", "\"wheel\" must be a number"},
                    BrokenLine{"DownAtTwoNumbers", "{\"t\": 1, \"down_at\": [2, 0]}", "a name or a point [x, y, z]"},
                    BrokenLine{"EmptyTapName", "{\"t\": 1, \"tap\": \"\"}", "non-empty"},
                    BrokenLine{"DownOffScreen", "{\"frame\": 1, \"down\": [0.2, -0.1]}", "\"down\" fractions"},
                    BrokenLine{"UpNotAPoint", "{\"frame\": 1, \"up\": \"x\"}", "\"up\" must be [u, v]"},
                    BrokenLine{"TimePastDouble", "{\"t\": 1e400, \"key\": \"Space\"}", "script.jsonl:2:7: the number 1e400 is out of range"},
                    BrokenLine{"TimeNaN", "{\"t\": NaN, \"key\": \"Space\"}", "script.jsonl:2:7: not valid JSON"},
                    BrokenLine{"TimePastTheLongestRun", "{\"t\": 1e308, \"key\": \"Space\"}", "from 0 to 1000000"},
                    BrokenLine{"TimeGoesBack", "{\"t\": 0.05, \"key\": \"Space\"}", "0.05 comes before 0.1 on line 1"},
                    BrokenLine{"TimeAndFrame", "{\"t\": 1, \"frame\": 90, \"key\": \"Space\"}", "both \"t\" and \"frame\""},
                    BrokenLine{"KeyGivenTwice", "{\"t\": 1, \"key\": \"Space\", \"key\": \"F1\"}", "/key: given twice"},
                    BrokenLine{"UnknownField", "{\"t\": 1, \"key\": \"Space\", \"hold\": 2}", "/hold: unknown field"},
                    BrokenLine{"FramePast64Bits", "{\"frame\": 18446744073709551615, \"key\": \"Space\"}", "\"frame\""},
                    BrokenLine{"FrameFraction", "{\"frame\": 2.5, \"key\": \"Space\"}", "\"frame\""},
                    BrokenLine{"PressHuge", "{\"t\": 1, \"press\": [1e308, 0.5]}", "[0, 1]"},
                    BrokenLine{"PressNotNumbers", "{\"t\": 1, \"press\": [\"a\", 0.5]}", "[u, v]"},
                    BrokenLine{"AutoplayOff", "{\"t\": 1, \"autoplay\": false}", "\"autoplay\" must be true"}),
    [](const testing::TestParamInfo<BrokenLine>& i) { return std::string(i.param.name); });

TEST(Script, SkipsBlankAndCommentLines) {
  engine::Problems problems;
  auto s = InputScript::parse("\n# a comment\n   \n{\"frame\": 3, \"key\": \"F1\"}\n", "s", problems);
  ASSERT_TRUE(s.has_value()) << problems.text();
  ASSERT_EQ(s->actions().size(), 1u);
  EXPECT_EQ(s->actions()[0].line, 4);
}

TEST(Script, PressLandsInItsFrameAndReleasesInTheNext) {
  engine::Problems problems;
  auto s = InputScript::parse("{\"t\": 0.5, \"press\": [0.25, 0.75]}\n", "s", problems);
  ASSERT_TRUE(s);
  const glm::vec2 screen(400, 800);
  int pressedFrame = -1, releasedFrame = -1;
  for (long long f = 1; f <= 60; ++f) {
    engine::InputSnapshot snap;
    ASSERT_TRUE(s->apply(f, (f - 1) / 60.0, screen, snap, problems)) << problems.text();
    if (snap.pointer.pressed) {
      pressedFrame = static_cast<int>(f);
      EXPECT_FLOAT_EQ(snap.pointer.position.x, 100);
      EXPECT_FLOAT_EQ(snap.pointer.position.y, 600);
    }
    if (snap.pointer.released) releasedFrame = static_cast<int>(f);
  }
  EXPECT_EQ(pressedFrame, 31);  // the frame that starts at 0.5 s
  EXPECT_EQ(releasedFrame, 32);
  EXPECT_TRUE(s->finished());
}

TEST(Script, UnknownNameStopsWithTheLine) {
  engine::Problems problems;
  auto s = InputScript::parse("{\"frame\": 1, \"key\": \"Space\"}\n{\"frame\": 2, \"press_at\": \"Nobody\"}\n", "s.jsonl", problems);
  ASSERT_TRUE(s);
  s->locateNode = [](const std::string&) { return std::nullopt; };
  engine::InputSnapshot a, b;
  EXPECT_TRUE(s->apply(1, 0, {100, 100}, a, problems));
  EXPECT_TRUE(a.keysPressed[static_cast<std::size_t>(engine::Key::Space)]);
  EXPECT_FALSE(s->apply(2, 1 / 60.0, {100, 100}, b, problems));
  EXPECT_NE(problems.text().find("s.jsonl:2:"), std::string::npos) << problems.text();
  EXPECT_NE(problems.text().find("Nobody"), std::string::npos) << problems.text();
}

TEST(Script, BackToBackPressesWaitForTheRelease) {
  engine::Problems problems;
  auto s = InputScript::parse("{\"frame\": 1, \"press\": [0, 0]}\n{\"frame\": 1, \"press\": [1, 1]}\n", "s", problems);
  ASSERT_TRUE(s);
  std::vector<int> presses;
  for (long long f = 1; f <= 5; ++f) {
    engine::InputSnapshot snap;
    ASSERT_TRUE(s->apply(f, 0, {10, 10}, snap, problems));
    if (snap.pointer.pressed) presses.push_back(static_cast<int>(f));
  }
  EXPECT_EQ(presses, (std::vector<int>{1, 3}));
}

TEST(Script, DownHoldsThePointerUntilUpAndBothInOneFrameMakeATap) {
  engine::Problems problems;
  auto s = InputScript::parse("{\"frame\": 2, \"down\": [0.25, 0.5]}\n{\"frame\": 5, \"up\": [0.25, 0.5]}\n"
                              "{\"frame\": 7, \"down\": [0.5, 0.5]}\n{\"frame\": 7, \"up\": [0.5, 0.5]}\n",
                              "s", problems);
  ASSERT_TRUE(s) << problems.text();
  std::vector<std::string> seen;
  engine::InputSnapshot carried;
  for (long long f = 1; f <= 8; ++f) {
    engine::InputSnapshot snap;
    snap.pointer.down = carried.pointer.down;  // as the headless runner carries it
    snap.pointer.position = carried.pointer.position;
    ASSERT_TRUE(s->apply(f, 0, {400, 800}, snap, problems)) << problems.text();
    std::string what = std::to_string(f) + (snap.pointer.pressed ? " pressed" : "") + (snap.pointer.down ? " down" : "") +
                       (snap.pointer.released ? " released" : "");
    seen.push_back(what);
    carried = snap;
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"1", "2 pressed down", "3 down", "4 down", "5 released", "6", "7 pressed released",
                                            "8"}));
  EXPECT_FLOAT_EQ(carried.pointer.position.x, 200);
}

TEST(Script, ChordsHoldTheirModifiersAndEditorLinesDragAndType) {
  engine::Problems problems;
  auto s = InputScript::parse("{\"frame\": 1, \"key\": \"Ctrl+Shift+Z\"}\n{\"frame\": 2, \"down_at\": \"Enemy 1\"}\n"
                              "{\"frame\": 3, \"move\": [0.5, 0.5]}\n{\"frame\": 4, \"down_at\": \"Palette/Gunner\"}\n"
                              "{\"frame\": 4, \"text\": \"Gunner 7\"}\n{\"frame\": 5, \"up_at\": [1, 0, -2]}\n"
                              "{\"frame\": 6, \"wheel\": -2.5}\n",
                              "s", problems);
  ASSERT_TRUE(s) << problems.text();
  s->locateNode = [](const std::string& n) -> std::optional<glm::vec2> {
    return n == "Enemy 1" ? std::optional(glm::vec2(10, 20)) : std::nullopt;
  };
  s->locateUi = [](const std::string& n) -> std::optional<glm::vec2> {
    return n == "Palette/Gunner" ? std::optional(glm::vec2(5, 6)) : std::nullopt;
  };
  s->locateWorld = [](const glm::vec3& at) -> std::optional<glm::vec2> { return glm::vec2(at.x * 100, -at.z * 100); };
  std::vector<engine::InputSnapshot> frames(6);
  for (long long f = 1; f <= 6; ++f) {
    if (f > 1) frames[f - 1].pointer.down = frames[f - 2].pointer.down;
    ASSERT_TRUE(s->apply(f, 0, {400, 800}, frames[f - 1], problems)) << problems.text();
  }
  EXPECT_TRUE(frames[0].pressed(engine::Key::Z));
  EXPECT_TRUE(frames[0].held(engine::Key::Ctrl) && frames[0].held(engine::Key::Shift));
  EXPECT_FALSE(frames[0].held(engine::Key::Alt));
  EXPECT_TRUE(frames[1].pointer.pressed && frames[1].pointer.down);
  EXPECT_EQ(frames[1].pointer.position, glm::vec2(10, 20)) << "a node comes first";
  EXPECT_TRUE(frames[2].pointer.down && !frames[2].pointer.pressed);
  EXPECT_EQ(frames[2].pointer.position, glm::vec2(200, 400));
  EXPECT_EQ(frames[3].pointer.position, glm::vec2(5, 6)) << "then the editor's controls";
  EXPECT_EQ(frames[3].typed, "Gunner 7");
  EXPECT_TRUE(frames[4].pointer.released);
  EXPECT_EQ(frames[4].pointer.position, glm::vec2(100, 200)) << "a point of the world, where the scene shows it";
  EXPECT_EQ(frames[5].wheel, -2.5f);
  EXPECT_EQ(frames[4].wheel, 0.0f);
}
