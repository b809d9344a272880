// Shipped levels played headless in the game from the start button to the end by their scripts in
// data/scripts/: every encounter cleared, the bonus hit paid, slow motion and its recovery, the
// completion 2 s later.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/session.h"
#include "engine/data/data.h"
#include "game/content/level/archetype_shelf.h"
#include "game/content/level/level_reader.h"

namespace {

constexpr int FPS = 60;  // a headless frame is 1/60 s of real time

struct Playthrough {
  const char* level;
  const char* script;
};

std::ostream& operator<<(std::ostream& os, const Playthrough& p) { return os << p.level; }

std::vector<nlohmann::json> play(const Playthrough& p) {
  app::Options o;
  o.headless = true;
  o.frames = 6000;
  o.level = p.level;
  o.inputPath = std::string(QUORRAL_DATA_DIR) + "/scripts/" + p.script;
  o.savePath = testing::TempDir() + "quorral_playthrough_progress_" + p.level;
  o.untilEvent = "Level.OnLevelCompleted";  // the game would go on to the victory window
  app::Session session(o);
  engine::Problems problems;
  EXPECT_TRUE(session.prepare(problems)) << problems.text();
  EXPECT_EQ(session.runHeadless(), 0);
  return session.trace()->events();
}

std::vector<nlohmann::json> named(const std::vector<nlohmann::json>& events, const std::string& name) {
  std::vector<nlohmann::json> out;
  for (auto& e : events)
    if (e["event"] == name) out.push_back(e);
  return out;
}

class LevelPlaythrough : public testing::TestWithParam<Playthrough> {};

TEST_P(LevelPlaythrough, ClearsEveryEncounterHitsTheBonusTargetAndCompletes) {
  Quorral::content::ArchetypeShelf archetypes;
  engine::Problems problems;
  auto level = Quorral::content::readLevel(Quorral::content::levelPath(GetParam().level), archetypes, problems);
  ASSERT_TRUE(level) << problems.text();
  ASSERT_TRUE(level->bonusGame) << "a playthrough ends in the bonus throw";
  std::set<std::string> encounterEnemies;
  for (const auto& w : level->waypoints) encounterEnemies.insert(w.targetEnemies.begin(), w.targetEnemies.end());
  ASSERT_GE(encounterEnemies.size(), 4u);

  const auto events = play(GetParam());
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back()["reason"], "until Level.OnLevelCompleted");
  EXPECT_TRUE(named(events, "Level.OnLevelLosing").empty());
  ASSERT_EQ(named(events, "Level.OnLevelCompleted").size(), 1u);

  std::set<std::string> killed;
  for (auto& e : named(events, "Enemy.OnKilled")) killed.insert(e["enemy"].get<std::string>());
  for (const auto& name : encounterEnemies) EXPECT_TRUE(killed.count(name)) << name << " was left standing";
  EXPECT_TRUE(killed.count(level->bonusGame->enemyName)) << "the bonus enemy is caught";

  // The progress bar fills: the distance ends at the path's length.
  const auto progress = named(events, "Level.OnProgressUpdated");
  ASSERT_FALSE(progress.empty());
  EXPECT_GT(progress.back()["current"].get<double>(), 0.99 * progress.back()["max"].get<double>());

  // One hit, paid once from the level's list, passed on by the handler and the level.
  const auto hits = named(events, "BonusGame.OnHitting");
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_TRUE(named(events, "BonusGame.OnMissing").empty());
  const int coins = hits[0]["coins"];
  const auto& variants = level->bonusGame->coinsVariants;
  EXPECT_NE(std::find(variants.begin(), variants.end(), coins), variants.end()) << coins;
  ASSERT_EQ(named(events, "GameplayHandler.OnHittingInBonusGame").size(), 1u);
  ASSERT_EQ(named(events, "Level.OnCoinsAvailable").size(), 1u);
  EXPECT_EQ(named(events, "Level.OnCoinsAvailable")[0]["coins"], coins);
  const long long hitFrame = hits[0]["frame"];

  // Slow motion: 0.05 in the frame of the hit, rising steadily to exactly 1 some 1.9 s of real time later.
  const auto scales = named(events, "Time.TimeScale");
  ASSERT_GE(scales.size(), 2u);
  EXPECT_EQ(scales.front()["frame"], hitFrame) << "nothing slows time before the hit";
  EXPECT_FLOAT_EQ(scales.front()["value"].get<float>(), 0.05f);
  for (std::size_t i = 1; i < scales.size(); ++i)
    EXPECT_GT(scales[i]["value"].get<double>(), scales[i - 1]["value"].get<double>()) << "change " << i;
  EXPECT_EQ(scales.back()["value"].get<double>(), 1.0);
  EXPECT_NEAR(scales.back()["frame"].get<double>() - static_cast<double>(hitFrame), 1.9 * FPS, 2);

  // The completion comes 2 s of real time after the hit, the handler's report first.
  const long long completedFrame = named(events, "Level.OnLevelCompleted")[0]["frame"];
  EXPECT_NEAR(static_cast<double>(completedFrame - hitFrame), 2.0 * FPS, 1);
  std::vector<std::string> completions;
  for (auto& e : events)
    if (e["event"].get<std::string>().find("OnLevelCompleted") != std::string::npos) completions.push_back(e["event"]);
  EXPECT_EQ(completions, (std::vector<std::string>{"GameplayHandler.OnLevelCompleted", "Level.OnLevelCompleted",
                                                   "LevelManager.OnLevelCompleted"}));
}

INSTANTIATE_TEST_SUITE_P(Shipped, LevelPlaythrough,
                         testing::Values(Playthrough{"level_01", "level_01_playthrough.jsonl"},
                                         Playthrough{"level_03", "level_03_playthrough.jsonl"}),
                         [](const testing::TestParamInfo<Playthrough>& p) { return std::string(p.param.level); });

}  // namespace
