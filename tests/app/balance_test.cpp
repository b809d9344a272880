// quorral balance: the bot wins two small levels within its tries, a level it cannot reach is reported as
// not won (status 1), one seed plays the same try twice, and the tallies read the trace as it is written.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "app/balance.h"

namespace {

using nlohmann::json;

// Two short levels: a pair of enemies in reach of the first stop, then one more further on.
const char* const ONE_STOP = R"({
  "format": "quorral-level", "version": 1,
  "camera": { "position": [0, 14, 10], "lookAt": [0, 0, -6] },
  "scenery": [ { "name": "Ground", "position": [0, -0.5, -6], "size": [24, 1, 30] } ],
  "enemies": [ { "name": "Enemy 1", "position": [-1.5, 0, -5] }, { "name": "Enemy 2", "position": [1.5, 0, -5.5] } ],
  "waypoints": [ { "name": "Start", "position": [0, 0, 3], "targetEnemies": ["Enemy 1", "Enemy 2"] },
                 { "name": "Stop", "position": [0, 0, 0] }, { "name": "End", "position": [0, 0, -8] } ]
})";
const char* const TWO_STOPS = R"({
  "format": "quorral-level", "version": 1,
  "camera": { "position": [0, 14, 10], "lookAt": [0, 0, -6] },
  "scenery": [ { "name": "Ground", "position": [0, -0.5, -10], "size": [24, 1, 40] } ],
  "props": [ { "name": "Crate 1", "shape": "crate", "position": [2, 0, -2] } ],
  "enemies": [ { "name": "Enemy 1", "position": [0, 0, -5] }, { "name": "Enemy 2", "position": [-1, 0, -14] } ],
  "waypoints": [ { "name": "Start", "position": [0, 0, 3], "targetEnemies": ["Enemy 1"] },
                 { "name": "Stop 1", "position": [0, 0, 0], "targetEnemies": ["Enemy 2"] },
                 { "name": "Stop 2", "position": [0, 0, -9] }, { "name": "End", "position": [0, 0, -18] } ]
})";

// Where the bot can never throw: the enemy stands far behind a wall of distance.
const char* const OUT_OF_REACH = R"({
  "format": "quorral-level", "version": 1,
  "scenery": [ { "name": "Ground", "position": [0, -0.5, -6], "size": [24, 1, 30] } ],
  "enemies": [ { "name": "Far", "position": [0, 0, -60] } ],
  "waypoints": [ { "name": "Start", "position": [0, 0, 3], "targetEnemies": ["Far"] },
                 { "name": "Stop", "position": [0, 0, 0] }, { "name": "End", "position": [0, 0, -4] } ]
})";

std::string write(const std::string& name, const std::string& text) {
  const std::string path = testing::TempDir() + name;
  std::ofstream(path) << text;
  return path;
}

std::string index(const std::string& name, const std::vector<std::string>& levels) {
  json j{{"format", "quorral-level-index"}, {"version", 1}, {"levels", levels}};
  return write(name, j.dump());
}

// The table as printed.
std::pair<int, std::string> balance(app::BalanceOptions options) {
  std::FILE* out = std::tmpfile();
  const int status = app::runBalance(options, out);
  std::rewind(out);
  std::string text;
  for (int c; (c = std::fgetc(out)) != EOF;) text += static_cast<char>(c);
  std::fclose(out);
  return {status, text};
}

std::string rowOf(const std::string& table, const std::string& level) {
  const auto at = table.find("\n" + level + " ");
  if (at == std::string::npos) return "";
  return table.substr(at + 1, table.find('\n', at + 1) - at - 1);
}

TEST(Balance, TheBotWinsTwoSmallLevelsWithinItsTries) {
  write("balance_one_stop.json", ONE_STOP);
  write("balance_two_stops.json", TWO_STOPS);
  app::BalanceOptions o;
  o.index = index("balance_index.json", {"balance_one_stop.json", "balance_two_stops.json"});
  o.tries = 3;
  o.seed = 11;
  o.jobs = 2;
  auto [status, table] = balance(o);
  EXPECT_EQ(status, 0) << table;
  for (const char* level : {"balance_one_stop", "balance_two_stops"}) {
    const std::string row = rowOf(table, level);
    ASSERT_FALSE(row.empty()) << table;
    EXPECT_EQ(row.find(" 0/3 "), std::string::npos) << row;
  }
  EXPECT_FALSE(rowOf(table, "total").empty()) << table;
  EXPECT_NE(table.find(" win % streak "), std::string::npos) << table;
}

TEST(Balance, ALevelNeverWonMakesTheRunFail) {
  write("balance_one_stop.json", ONE_STOP);
  write("balance_out_of_reach.json", OUT_OF_REACH);
  app::BalanceOptions o;
  o.index = index("balance_unwinnable.json", {"balance_one_stop.json", "balance_out_of_reach.json"});
  o.tries = 2;
  o.jobs = 1;
  o.frameLimit = 600;
  auto [status, table] = balance(o);
  EXPECT_EQ(status, 1) << table;
  const std::string row = rowOf(table, "balance_out_of_reach");
  EXPECT_NE(row.find(" 0/2     0%      2 "), std::string::npos) << row;
  EXPECT_NE(row.find("stuck 2"), std::string::npos) << row;
}

TEST(Balance, ALevelFileGivenInPlaceOfAnIndexPlaysOnItsOwn) {
  app::BalanceOptions o;
  o.index = write("balance_alone.json", ONE_STOP);
  o.tries = 1;
  auto [status, table] = balance(o);
  EXPECT_EQ(status, 0) << table;
  EXPECT_NE(rowOf(table, "balance_alone").find(" 1/1 "), std::string::npos) << table;
}

TEST(Balance, OneSeedPlaysTheSameTryTwice) {
  const std::string level = write("balance_two_stops.json", TWO_STOPS);
  auto a = app::playTry(level, 4, 3600);
  auto b = app::playTry(level, 4, 3600);
  ASSERT_FALSE(a.empty());
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i].dump(), b[i].dump()) << "record " << i;
  EXPECT_TRUE(app::tallyTry(a).won);
}

struct TallyCase {
  const char* name;
  std::vector<json> events;
  bool won, stuck;
  std::string deathCause;
  int hurlKills, bombKills, coins;
  double seconds;
};

TEST(Balance, TalliesReadTheTraceRecords) {
  auto ev = [](const char* name, long long frame, json fields = json::object()) {
    fields["event"] = name;
    fields["frame"] = frame;
    return fields;
  };
  const std::vector<TallyCase> cases = {
      {"won with coins",
       {ev("Level.OnLevelLoaded", 60), ev("Lasso.OnThrowing", 100, {{"value", true}}),
        ev("Lasso.OnThrowing", 130, {{"value", false}}), ev("Enemy.OnKilled", 140, {{"cause", "lasso"}}),
        ev("Enemy.OnKilled", 200, {{"cause", "impact"}}), ev("Enemy.OnKilled", 210, {{"cause", "bomb"}}),
        ev("Level.OnCoinsAvailable", 400, {{"coins", 150}}), ev("Level.OnLevelCompleted", 660)},
       true, false, "", 1, 1, 150, 10.0},
      {"shot, the hit recorded after the loss it caused",
       {ev("Level.OnLevelLoaded", 0), ev("Level.OnLevelLosing", 301), ev("Bullet.HitCharacter", 301),
        ev("Bullet.HitCharacter", 302)},
       false, false, "bullet", 0, 0, 0, 301 / 60.0},
      {"walked into", {ev("MovingEnemy.OnCaughtCharacter", 90), ev("Level.OnLevelLosing", 90)}, false, false, "walker", 0, 0, 0, 1.5},
      {"caught by a chaser after a bullet bounced off",
       {ev("Bullet.HitCharacter", 100), ev("TargetingMovingEnemy.OnCaughtCharacter", 200), ev("Level.OnLevelLosing", 200)},
       false, false, "chaser", 0, 0, 0, 200 / 60.0},
      {"stuck", {ev("Level.OnLevelLoaded", 0), ev("Enemy.OnKilled", 50, {{"cause", "impact"}})}, false, true, "", 1, 0, 0, 0},
  };
  for (const auto& c : cases) {
    app::TryTally t = app::tallyTry(c.events);
    EXPECT_EQ(t.won, c.won) << c.name;
    EXPECT_EQ(t.stuck, c.stuck) << c.name;
    EXPECT_EQ(t.deathCause, c.deathCause) << c.name;
    EXPECT_EQ(t.hurlKills, c.hurlKills) << c.name;
    EXPECT_EQ(t.bombKills, c.bombKills) << c.name;
    EXPECT_EQ(t.coins, c.coins) << c.name;
    EXPECT_NEAR(t.seconds, c.seconds, 1e-9) << c.name;
  }
  EXPECT_EQ(app::tallyTry(cases[0].events).throws, 1);
}

TEST(Balance, TheStreakIsTheLongestRunOfLossesInSeedOrder) {
  struct Case {
    const char* results;  // W won, L lost, S stuck, by seed
    int streak;
  };
  for (const Case& c : std::vector<Case>{{"", 0}, {"WWW", 0}, {"LWLLWL", 2}, {"WLLLSW", 4}, {"LLLLL", 5}, {"WWLWWLL", 2}}) {
    std::vector<app::TryTally> tries;
    for (const char* r = c.results; *r; ++r) {
      app::TryTally t;
      t.won = *r == 'W';
      t.stuck = *r == 'S';
      tries.push_back(t);
    }
    EXPECT_EQ(app::losingStreak(tries), c.streak) << c.results;
  }
}

}  // namespace
