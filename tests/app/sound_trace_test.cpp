// What a level played by the bot sounds like, read from its trace: the tunes of the start screen and
// of play, each game event's sound in the frame of the event, the bonus hit, the fanfare and the
// coins; and nothing at all with the sound switched off.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/session.h"

namespace {

using Events = std::vector<nlohmann::json>;

// level_01 from its start tap to the next level's, by its script and then the bot.
Events play(const std::string& saved) {
  app::Options o;
  o.headless = true;
  o.frames = 2400;
  o.level = "level_01";
  o.inputPath = std::string(QUORRAL_DATA_DIR) + "/scripts/level_01_playthrough.jsonl";
  // Each test its own file: ctest runs them side by side.
  o.savePath = testing::TempDir() + "quorral_sound_trace_" + testing::UnitTest::GetInstance()->current_test_info()->name();
  std::filesystem::remove(o.savePath);
  if (!saved.empty()) std::ofstream(o.savePath) << saved;
  o.untilEvent = "never";  // the trace in memory only
  app::Session session(o);
  engine::Problems problems;
  EXPECT_TRUE(session.prepare(problems)) << problems.text();
  EXPECT_EQ(session.runHeadless(), 0);
  return session.trace()->events();
}

std::vector<std::string> sounds(const Events& events) {
  std::vector<std::string> out;
  for (const auto& e : events)
    if (e["event"] == "Audio.Played") out.push_back(e["sound"]);
  return out;
}

// Whether `wanted` appears in `all` in this order (other entries may come between).
bool inOrder(const std::vector<std::string>& all, const std::vector<std::string>& wanted) {
  std::size_t next = 0;
  for (const auto& s : all)
    if (next < wanted.size() && s == wanted[next]) ++next;
  return next == wanted.size();
}

struct Cue {
  const char* event;
  const char* field;  // and its value, when the event sounds only for one value
  bool value;
  const char* sound;
};

TEST(SoundTrace, ALevelPlayedByTheBotSoundsEachEventInItsFrameAndInOrder) {
  const Events events = play("");
  const std::vector<std::string> heard = sounds(events);
  EXPECT_TRUE(inOrder(heard, {"music_menu", "music_level", "button_tap", "lasso_throw", "enemy_killed", "lasso_catch",
                              "lasso_swing", "lasso_release", "impact", "enemy_killed", "bonus_hit", "victory",
                              "coin_fly", "coin_land", "button_tap", "music_menu"}));

  // Every event that sounds has its sound among the records of its own frame, just after it.
  const Cue cues[] = {{"Lasso.OnThrowing", "value", true, "lasso_throw"},
                      {"Lasso.OnRotating", "value", true, "lasso_swing"},
                      {"Lasso.Caught", nullptr, false, "lasso_catch"},
                      {"Lasso.Released", nullptr, false, "lasso_release"},
                      {"Enemy.OnKilled", nullptr, false, "enemy_killed"},
                      {"BonusGame.OnHitting", nullptr, false, "bonus_hit"},
                      {"LevelManager.OnLevelCompleted", nullptr, false, "victory"},
                      {"MyButton.OnClick", nullptr, false, "button_tap"}};
  for (const Cue& cue : cues) {
    int raised = 0, sounded = 0;
    for (std::size_t i = 0; i < events.size(); ++i) {
      const auto& e = events[i];
      if (e["event"] != cue.event || (cue.field && e[cue.field] != cue.value)) continue;
      ++raised;
      for (std::size_t j = i + 1; j < events.size() && events[j]["frame"] == e["frame"]; ++j)
        if (events[j]["event"] == "Audio.Played" && events[j]["sound"] == cue.sound) {
          ++sounded;
          break;
        }
    }
    EXPECT_GT(raised, 0) << cue.event;
    EXPECT_EQ(sounded, raised) << cue.event << " without " << cue.sound << " in its frame";
  }
  // The swing's loop ends in the frame its swing does (one may still be swinging when the run ends).
  int swings = 0, ended = 0;
  long long lastSwingEnd = -1;
  for (const auto& e : events) {
    if (e["event"] == "Lasso.OnRotating" && e["value"] == false) lastSwingEnd = e["frame"];
    if (e["event"] == "Audio.Played" && e["sound"] == "lasso_swing") ++swings;
    if (e["event"] == "Audio.Stopped" && e["sound"] == "lasso_swing") {
      ++ended;
      EXPECT_EQ(e["frame"], lastSwingEnd);
    }
  }
  EXPECT_GE(ended, swings - 1);
  EXPECT_LE(ended, swings);
}

TEST(SoundTrace, WithTheSoundSwitchedOffTheSameLevelSoundsNothing) {
  const Events events = play("Sound=0\n");
  EXPECT_TRUE(std::any_of(events.begin(), events.end(), [](const auto& e) { return e["event"] == "BonusGame.OnHitting"; }));
  EXPECT_EQ(sounds(events), std::vector<std::string>{});
  EXPECT_TRUE(std::none_of(events.begin(), events.end(), [](const auto& e) { return e["event"] == "Audio.Stopped"; }));
}

}  // namespace
