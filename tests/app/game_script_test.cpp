// The shipped game, headless from a fresh save, through data/scripts/game_turns.jsonl: a win with the
// developer key, continue, a loss, restart, and a win by play. The trace must show each window in
// turn and the stored progress after each turn. Only the index's order is assumed, never a layout.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/session.h"
#include "app/trace_bindings.h"
#include "game/content/level/level_reader.h"

namespace {

// What the player sees come up, with the stored progress at that moment.
struct Shown {
  std::string window;
  int level, index, coins;
  friend bool operator==(const Shown&, const Shown&) = default;
};

void PrintTo(const Shown& s, std::ostream* os) {
  *os << s.window << " {Level " << s.level << ", CurrentLevelNumber " << s.index << ", Coins " << s.coins << "}";
}

struct Played {
  std::vector<Shown> shown;            // consecutive showings of one window counted once
  std::vector<std::string> loaded;     // Level.OnLevelLoaded, by template name
  std::map<std::string, int> stored;   // the progress keys as they stand
  std::vector<nlohmann::json> events;
};

Played play(long long frames) {
  app::Options o;
  o.headless = true;
  o.frames = frames;
  o.inputPath = std::string(QUORRAL_DATA_DIR) + "/scripts/game_turns.jsonl";
  o.savePath = testing::TempDir() + "quorral_game_turns_progress";
  o.untilEvent = "never";  // a trace in memory only
  std::filesystem::remove(o.savePath);
  app::Session session(o);
  engine::Problems problems;
  EXPECT_TRUE(session.prepare(problems)) << problems.text();
  EXPECT_EQ(session.runHeadless(), 0);

  Played p;
  p.events = session.trace()->events();
  p.stored = {{"Level", 1}, {"CurrentLevelNumber", 0}, {"Coins", 0}, {"AllLevelsCompleted", 0}};  // a fresh save
  for (const auto& e : p.events) {
    const std::string name = e["event"];
    if (name == "Store.Write") p.stored[e["key"]] = e["value"];
    if (name == "Level.OnLevelLoaded") p.loaded.push_back(e["level"]);
    for (const char* window : {"GameWindow", "VictoryWindow", "LosingWindow"}) {
      if (name != std::string(window) + ".OnEnableAll" || e["value"] != true) continue;
      Shown s{window, p.stored["Level"], p.stored["CurrentLevelNumber"], p.stored["Coins"]};
      if (p.shown.empty() || p.shown.back().window != s.window) p.shown.push_back(s);
    }
  }
  return p;
}

std::vector<std::string> indexNames() {
  engine::Problems problems;
  auto paths = Quorral::content::readLevelIndex(Quorral::content::levelsDirectory() + "/index.json", problems);
  EXPECT_TRUE(paths) << problems.text();
  std::vector<std::string> names;
  for (const auto& path : paths.value_or(std::vector<std::string>{}))
    names.push_back(std::filesystem::path(path).stem().string());
  return names;
}

TEST(GameScript, EveryRecordOfTheTurnsIsOneThatUntilCanWaitFor) {
  const Played p = play(30 * 60);  // the key win, the loss, the restart and the bot's play
  const auto& known = app::traceEventNames();
  std::set<std::string> written;
  for (const auto& e : p.events) written.insert(e["event"].get<std::string>());
  for (const std::string& name : written)
    EXPECT_NE(std::find(known.begin(), known.end(), name), known.end()) << name << " is written but --until refuses it";
  EXPECT_TRUE(written.count("LosingWindow.OnEnableAll")) << "the turns reached the loss";
}

TEST(GameScript, EachTurnShowsItsWindowAndStoresTheRightProgress) {
  const std::vector<std::string> index = indexNames();
  ASSERT_GE(index.size(), 2u);
  const Played p = play(70 * 60);  // past the bot's win of the third level (about 57 s into the run)

  ASSERT_GE(p.shown.size(), 7u);
  const std::vector<Shown> turns(p.shown.begin(), p.shown.begin() + 7);
  // The coins a bonus game pays up to the win by play (the second win) are stored with that win, in
  // the frame of its report, before the victory window comes up and its coins fly.
  int paid = 0, won = 0, stored = 0;
  long long secondWin = -1, storedAt = -2;
  for (const auto& e : p.events) {
    if (e["event"] == "LevelManager.OnLevelCompleted" && ++won == 2) secondWin = e["frame"];
    if (won == 3) break;
    if (won < 2 && e["event"] == "Level.OnCoinsAvailable") paid += e["coins"].get<int>();
    if (won == 2 && e["event"] == "Store.Write" && e["key"] == "Coins") stored = e["value"], storedAt = e["frame"];
  }
  EXPECT_EQ(stored, paid);
  if (paid > 0) {
    EXPECT_EQ(storedAt, secondWin);
  }
  const int drawn = index.size() > 2 ? 2 : turns[5].index;  // after the last template: a draw
  EXPECT_EQ(turns, (std::vector<Shown>{
                       {"GameWindow", 1, 0, 0},         // level 1 ready
                       {"VictoryWindow", 2, 1, 0},      // Space: won; the next template is stored
                       {"GameWindow", 2, 1, 0},         // continue: level 2 ready
                       {"LosingWindow", 2, 1, 0},       // Backspace: lost; nothing stored changes
                       {"GameWindow", 2, 1, 0},         // restart: the same template again
                       {"VictoryWindow", 3, drawn, paid},  // won by play, its coins stored with the win
                       {"GameWindow", 3, drawn, paid},     // the bot's continue: the next level ready
                   }));
  ASSERT_GE(p.loaded.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(p.loaded.begin(), p.loaded.begin() + 3),
            (std::vector<std::string>{index[0], index[1], index[1]}));

  // The third win is the path's own end, not a developer key.
  int wins = 0;
  long long playedWinFrame = -1;
  for (const auto& e : p.events) {
    if (e["event"] == "GameplayHandler.OnLevelCompleted" && wins == 2) playedWinFrame = e["frame"];
    if (e["event"] == "LevelManager.OnLevelCompleted" && ++wins == 3) {
      EXPECT_EQ(e["frame"], playedWinFrame) << "the second level was won by play";
      break;
    }
  }
  EXPECT_EQ(wins, 3) << "the second level was not won by play within 70 s";

}

}  // namespace
