#include "app/balance.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>

#include "app/exit_status.h"
#include "app/session.h"
#include "engine/data/data.h"
#include "game/base/enemy_kinds.h"
#include "game/content/level/level_reader.h"
#include "game/enemies/bullet.h"
#include "game/enemies/enemy.h"
#include "game/enemies/melee_enemy.h"
#include "game/flow/level.h"
#include "game/player/lasso.h"

#include <unistd.h>

#if !defined(__EMSCRIPTEN__)
#define QUORRAL_BALANCE_THREADS 1
#endif

namespace app {

namespace fs = std::filesystem;

namespace {

// The records a tally reads, by the names their events were declared with.
constexpr std::string_view LEVEL_LOADED = decltype(Quorral::Level::OnLevelLoaded)::name;
constexpr std::string_view LEVEL_COMPLETED = decltype(Quorral::Level::OnLevelCompleted)::name;
constexpr std::string_view LEVEL_LOSING = decltype(Quorral::Level::OnLevelLosing)::name;
constexpr std::string_view THROWING = decltype(Quorral::Lasso::OnThrowing)::name;
constexpr std::string_view CAUGHT = decltype(Quorral::Lasso::OnCaught)::name;
constexpr std::string_view KILLED = decltype(Quorral::Enemy::OnKilled)::name;
constexpr std::string_view COINS = decltype(Quorral::Level::OnCoinsAvailable)::name;
constexpr std::string_view BULLET_HIT = decltype(Quorral::Bullet::OnHitCharacter)::name;
constexpr std::string_view CAUGHT_CHARACTER = decltype(Quorral::MeleeEnemy::OnCaughtCharacter)::name;  // after the kind

// A bullet's hit, or the touch of a kind whose touch kills ("MovingEnemy.OnCaughtCharacter": "walker").
std::string causeOfLastBlow(const std::string& event) {
  if (event == BULLET_HIT) return "bullet";
  for (const auto& k : Quorral::enemyKinds())
    if (k.family == Quorral::EnemyFamily::Melee && event.size() == k.name.size() + CAUGHT_CHARACTER.size() &&
        event.starts_with(k.name) && event.ends_with(CAUGHT_CHARACTER))
      return std::string(k.word);
  return "";
}

// A fresh progress file for one try, gone with the try.
class FreshSave {
public:
  explicit FreshSave(std::uint64_t seed) {
    static std::atomic<int> made{0};
    path_ = fs::temp_directory_path() /
            ("quorral-balance-" + std::to_string(::getpid()) + "-" + std::to_string(seed) + "-" + std::to_string(made++));
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  ~FreshSave() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  std::string path() const { return path_.string(); }

private:
  fs::path path_;
};

struct LevelRow {
  std::string name;
  std::vector<TryTally> tries;
};

std::string fixed(double v, int decimals) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// "2 (bullet 1, chaser 1)", "0", with stuck tries after.
std::string deathsCell(const std::vector<TryTally>& tries) {
  std::map<std::string, int> causes;
  int deaths = 0, stuck = 0;
  for (const auto& t : tries) {
    // A crashed try carries both a cause and the stuck flag, so it shows up twice: one crash alone
    // prints "1 (crash 1), stuck 1".
    if (!t.deathCause.empty()) ++deaths, ++causes[t.deathCause];
    stuck += t.stuck;
  }
  std::string cell = std::to_string(deaths);
  if (!causes.empty()) {
    cell += " (";
    bool first = true;
    for (const auto& [cause, n] : causes) cell += (first ? "" : ", ") + cause + " " + std::to_string(n), first = false;
    cell += ")";
  }
  if (stuck) cell += ", stuck " + std::to_string(stuck);
  return cell;
}

void printRow(std::FILE* out, const std::string& name, const std::vector<TryTally>& tries, bool streak = true) {
  int wins = 0, throws = 0, catches = 0, hurl = 0, bomb = 0, coins = 0;
  double total = 0, worst = 0;
  for (const auto& t : tries) {
    if (t.won) ++wins, total += t.seconds, worst = std::max(worst, t.seconds);
    throws += t.throws, catches += t.catches, hurl += t.hurlKills, bomb += t.bombKills, coins += t.coins;
  }
  const std::string wonOf = std::to_string(wins) + "/" + std::to_string(tries.size());
  const std::string percent = tries.empty() ? "-" : fixed(100.0 * wins / static_cast<double>(tries.size()), 0) + "%";
  const std::string streakCell = streak ? std::to_string(losingStreak(tries)) : "-";
  const std::string mean = wins ? fixed(total / wins, 1) : "-";
  const std::string worstCell = wins ? fixed(worst, 1) : "-";
  std::fprintf(out, "%-18s %7s %6s %6s %7s %7s %7d %8d %6d %6d %7d  %s\n", name.c_str(), wonOf.c_str(), percent.c_str(),
               streakCell.c_str(), mean.c_str(), worstCell.c_str(), throws, catches, hurl, bomb, coins,
               deathsCell(tries).c_str());
}

// The level is an index into the file list, not a level number.
struct Job {
  std::size_t level = 0;
  std::uint64_t seed = 0;
};

struct Play {
  long long frameLimit = 0;
  bool human = false;
};

TryTally playAndTally(const std::string& file, std::uint64_t seed, const Play& play) {
  return tallyTry(playTry(file, seed, play.frameLimit, play.human));
}

// Every job, `jobs` at a time, each try a game of its own on a thread of its own (each engine has its
// own statics: the slow-motion singleton, the bound progress store); one after another where the
// build has no threads.
std::vector<TryTally> playAll(const std::vector<std::string>& files, const std::vector<Job>& work, int jobs,
                              const Play& play) {
  std::vector<TryTally> results(work.size());
  std::atomic<std::size_t> next{0};
  auto worker = [&] {
    for (std::size_t i; (i = next++) < work.size();) {
      try {
        results[i] = playAndTally(files[work[i].level], work[i].seed, play);
      } catch (const std::exception& e) {  // the try broke off: it counts as not won
        std::fprintf(stderr, "quorral: %s, seed %llu: %s\n", files[work[i].level].c_str(),
                     static_cast<unsigned long long>(work[i].seed), e.what());
        results[i].stuck = true;
        results[i].deathCause = "crash";
      }
    }
  };
#ifdef QUORRAL_BALANCE_THREADS
  std::vector<std::thread> threads;
  const std::size_t wanted = std::min(work.size(), static_cast<std::size_t>(std::max(jobs, 1)));
  for (std::size_t t = 1; t < wanted; ++t) threads.emplace_back(worker);
  worker();
  for (auto& t : threads) t.join();
#else
  (void)jobs;
  worker();
#endif
  return results;
}

}  // namespace

int losingStreak(const std::vector<TryTally>& tries) {
  int longest = 0, run = 0;
  for (const auto& t : tries) longest = std::max(longest, run = t.won ? 0 : run + 1);
  return longest;
}

TryTally tallyTry(const std::vector<nlohmann::json>& events) {
  TryTally t;
  double loadedAt = 0;
  std::string lastBlow;
  for (const auto& e : events) {
    const std::string name = e.value("event", std::string());
    const double at = e.value("frame", 0LL) / 60.0;
    if (name == LEVEL_LOADED) {
      loadedAt = at;
    } else if (name == THROWING && e.value("value", false)) {
      ++t.throws;
    } else if (name == CAUGHT) {
      ++t.catches;
    } else if (name == KILLED) {
      const std::string cause = e.value("cause", std::string());
      t.hurlKills += cause == "impact";
      t.bombKills += cause == "bomb";
    } else if (name == COINS) {
      t.coins += e.value("coins", 0);
    } else if (!causeOfLastBlow(name).empty()) {
      lastBlow = causeOfLastBlow(name);
    } else if (name == LEVEL_COMPLETED || name == LEVEL_LOSING) {
      t.won = name == LEVEL_COMPLETED;
      t.seconds = at - loadedAt;
      if (t.won) return t;
      // The blow's own record can follow the loss within the same frame: the kill is raised inside it.
      const long long frame = e.value("frame", 0LL);
      for (auto later = std::next(&e); later != events.data() + events.size(); ++later) {
        if (later->value("frame", 0LL) != frame) break;
        if (auto cause = causeOfLastBlow(later->value("event", std::string())); !cause.empty()) lastBlow = cause;
      }
      t.deathCause = lastBlow.empty() ? "other" : lastBlow;
      return t;
    }
  }
  t.stuck = true;
  return t;
}

std::vector<nlohmann::json> playTry(const std::string& levelFile, std::uint64_t seed, long long frameLimit, bool human,
                                    const std::function<void(long long frame, double seconds, double cpuSeconds)>& frameTook,
                                    const std::function<void(engine::Engine&)>& watch) {
  FreshSave save(seed);
  Options o;
  o.headless = true;
  o.autoplay = true;
  o.human = human;
  o.seed = seed;
  o.frames = frameLimit;
  o.level = levelFile;
  o.savePath = save.path();
  o.saveGiven = true;
  Session session(o);
  session.stopOn({std::string(LEVEL_COMPLETED), std::string(LEVEL_LOSING)});
  if (frameTook || watch)
    session.timeFrames([&](long long frame, double seconds, double cpuSeconds) {
      if (frameTook) frameTook(frame, seconds, cpuSeconds);
      if (watch) watch(session.engine());
    });
  engine::Problems problems;
  if (!session.prepare(problems)) return {};
  session.runHeadless();
  return session.trace() ? session.trace()->events() : std::vector<nlohmann::json>{};
}

namespace {

// A level file plays on its own (the level editor's "Can the bot win it?"); anything else is an index.
std::optional<std::vector<std::string>> levelsOf(const std::string& path, engine::Problems& problems) {
  engine::Problems unread;
  auto doc = engine::loadDataFile(path, unread);
  if (doc && doc->root.is_object() && doc->root.value("format", std::string()) == Quorral::content::LEVEL_FORMAT)
    return std::vector<std::string>{path};
  return Quorral::content::readLevelIndex(path, problems);
}

}  // namespace

int runBalance(const BalanceOptions& options, std::FILE* out) {
  const std::string index = options.index.empty() ? Quorral::content::levelsDirectory() + "/index.json" : options.index;
  engine::Problems problems;
  auto files = levelsOf(index, problems);
  if (!files) {
    std::fprintf(stderr, "%s\nquorral: %s: the level index has problems\n", problems.text().c_str(), index.c_str());
    return EXIT_REFUSED;
  }
  std::vector<Job> work;
  for (std::size_t level = 0; level < files->size(); ++level)
    for (int n = 0; n < options.tries; ++n) work.push_back({level, options.seed + static_cast<std::uint64_t>(n)});
  const int jobs = options.jobs > 0 ? options.jobs : std::max(1u, std::thread::hardware_concurrency());
  const std::vector<TryTally> results = playAll(*files, work, jobs, {options.frameLimit, options.human});

  std::fprintf(out, "%s: %d tries a level%s, seeds %llu to %llu\n", index.c_str(), options.tries,
               options.human ? " at a person's pace" : "",
               static_cast<unsigned long long>(options.seed),
               static_cast<unsigned long long>(options.seed + static_cast<std::uint64_t>(options.tries) - 1));
  std::fprintf(out, "%-18s %7s %6s %6s %7s %7s %7s %8s %6s %6s %7s  %s\n", "level", "wins", "win %", "streak", "mean s",
               "worst s", "throws", "catches", "hurl", "bomb", "coins", "deaths (cause)");
  std::vector<TryTally> all;
  bool everyLevelWon = true;
  for (std::size_t level = 0; level < files->size(); ++level) {
    std::vector<TryTally> rows;
    for (std::size_t i = 0; i < work.size(); ++i)
      if (work[i].level == level) rows.push_back(results[i]);
    everyLevelWon = everyLevelWon && std::any_of(rows.begin(), rows.end(), [](const TryTally& t) { return t.won; });
    printRow(out, fs::path((*files)[level]).stem().string(), rows);
    all.insert(all.end(), rows.begin(), rows.end());
  }
  printRow(out, "total", all, false);  // the levels' tries are not one sequence
  return everyLevelWon ? EXIT_DONE : EXIT_NOT_EVERY_LEVEL_WON;
}

}  // namespace app
