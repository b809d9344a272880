// quorral balance: the bot plays every level of an index headless, each try from a fresh progress file
// with its own seed, and a table tells how each level went: wins, durations, throws, catches, kills by
// hurl and by bomb, deaths by cause, coins. The tallies come from the trace records of each try.
//
//   app::BalanceOptions b;  b.tries = 5;  b.seed = 1;
//   int status = app::runBalance(b, stdout);   // 0 when every level was won at least once
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class Engine;
}

namespace app {

struct BalanceOptions {
  std::string index;      // the level index, or one level file; empty: data/levels/index.json
  int tries = 5;          // per level
  std::uint64_t seed = 1;  // try n of a level plays with seed + n
  int jobs = 0;           // tries played side by side (0: one per core)
  long long frameLimit = 180 * 60;  // a try that has neither won nor lost by then is stuck
  bool human = false;     // the bot at a competent player's pace (app::PlayStyle::human)
};

// One play of one level, as its trace tells it.
struct TryTally {
  bool won = false;
  bool stuck = false;      // neither won nor lost within the frame limit
  double seconds = 0;      // from the level's load to its end, game clock at 60 frames a second
  int throws = 0, catches = 0, hurlKills = 0, bombKills = 0, coins = 0;
  std::string deathCause;  // "bullet", "walker", "chaser" or "other" when the character was killed
};

// Reads a try's trace records: Lasso.OnThrowing, Lasso.Caught, Enemy.OnKilled (its cause), Bomb.Exploded,
// Bullet.HitCharacter and *.OnCaughtCharacter, Level.OnLevelLoaded/OnLevelCompleted/OnLevelLosing and
// Level.OnCoinsAvailable.
TryTally tallyTry(const std::vector<nlohmann::json>& events);

// The longest run of tries lost one after another, in the order given (a level's tries by seed): a
// player who loses a level several times in a row gives up, however often it is won overall.
int losingStreak(const std::vector<TryTally>& tries);

// Plays one try in this process: the level file headless with the bot, from an empty progress file, until
// it is won or lost or the frame limit passes, by the default bot or with `human` the person-paced one.
// Returns its trace records. `frameTook`, when given, is told each frame's number and the wall-clock
// and CPU seconds of its engine step (the level frame benchmark); `watch`, when given, looks at the engine
// after each frame (the camera benchmark).
std::vector<nlohmann::json> playTry(const std::string& levelFile, std::uint64_t seed, long long frameLimit,
                                    bool human = false,
                                    const std::function<void(long long frame, double seconds, double cpuSeconds)>& frameTook = {},
                                    const std::function<void(engine::Engine&)>& watch = {});

// The whole table; returns the exit status: 0 every level won at least once, 1 otherwise, 2 a broken index.
int runBalance(const BalanceOptions& options, std::FILE* out);

}  // namespace app
