// The simulated frame (no drawing) of every level of the index played headless by the bot, as
// `quorral balance` plays it: each try from a fresh progress file with its own seed, until the level is
// won or lost. Every frame's engine step is timed (the bot's choice is not); play is every frame after
// the one that builds the level's scene, which is shown on its own (load ms). A row per level: the mean
// and the worst frame of play, the worst of those that write no progress file (no save), the worst of
// play and of the load on the CPU clock (cpu wst, cpu load: without what else the machine runs), and
// what the trace tells of the worst; then `level frame: NAME X ms (worst Y ms)` for the level of the
// heaviest mean. Goal: a mean under 2 ms.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/balance.h"
#include "bench/index_levels.h"
#include "engine/data/data.h"
#include "game/content/level/level_reader.h"

namespace {

constexpr int TRIES = 3;  // seeds 1 to 3, as the first tries of `quorral balance`

struct Frame {
  double ms = 0;
  long long number = 0;  // of its try's run
  std::uint64_t seed = 0;
};

struct LevelFrames {
  std::string name;
  double totalMs = 0;
  long long frames = 0;  // in play: after the frame that loads the level
  int wins = 0;
  Frame worst;           // in play
  std::string worstEvents;  // the trace records of the worst frame, each name once
  double loadMs = 0;     // the worst of the frames that load the level's scene
  double worstUnsavedMs = 0;  // the worst frame of play that writes no progress file (a save waits for the disk)
  double worstCpuMs = 0, loadCpuMs = 0;  // the worst of play and of the load on the CPU clock: on a busy
                                         // machine the wall clock shows the other work too
  double mean() const { return frames ? totalMs / static_cast<double>(frames) : 0; }
};

std::string eventsOfFrame(const std::vector<nlohmann::json>& events, long long frame) {
  std::set<std::string> names;
  for (const auto& e : events)
    if (e.value("frame", -1LL) == frame) names.insert(e.value("event", std::string()));
  std::string text;
  for (const auto& n : names) text += (text.empty() ? "" : ", ") + n;
  return text.empty() ? "no record" : text;
}

long long loadFrameOf(const std::vector<nlohmann::json>& events) {
  for (const auto& e : events)
    if (e.value("event", std::string()) == "Level.OnLevelLoaded") return e.value("frame", 0LL);
  return 0;
}

LevelFrames measure(const std::string& file) {
  LevelFrames level{.name = std::filesystem::path(file).stem().string()};
  const app::BalanceOptions defaults;
  for (std::uint64_t seed = 1; seed <= TRIES; ++seed) {
    std::vector<double> ms, cpu;  // by frame number - 1
    const auto events = app::playTry(file, seed, defaults.frameLimit, false, [&](long long frame, double seconds, double cpuSeconds) {
      ms.resize(static_cast<std::size_t>(frame));
      cpu.resize(static_cast<std::size_t>(frame));
      ms.back() = seconds * 1000.0;
      cpu.back() = cpuSeconds * 1000.0;
    });
    level.wins += app::tallyTry(events).won;
    // The level's scene is built in the frame that raises its load; play is every frame after it.
    const long long loaded = loadFrameOf(events);
    if (loaded > 0) {
      level.loadMs = std::max(level.loadMs, ms[static_cast<std::size_t>(loaded - 1)]);
      level.loadCpuMs = std::max(level.loadCpuMs, cpu[static_cast<std::size_t>(loaded - 1)]);
    }
    std::set<long long> saves;
    for (const auto& e : events)
      if (e.value("event", std::string()) == "Store.Saved") saves.insert(e.value("frame", 0LL));
    for (auto f = static_cast<std::size_t>(loaded); f < ms.size(); ++f) {
      level.totalMs += ms[f];
      level.worstCpuMs = std::max(level.worstCpuMs, cpu[f]);
      ++level.frames;
      if (!saves.count(static_cast<long long>(f) + 1)) level.worstUnsavedMs = std::max(level.worstUnsavedMs, ms[f]);
      if (ms[f] > level.worst.ms) {
        level.worst = {ms[f], static_cast<long long>(f) + 1, seed};
        level.worstEvents = eventsOfFrame(events, level.worst.number);
      }
    }
  }
  return level;
}

}  // namespace

int main() {
  const auto files = bench::indexLevels("level frame");
  if (!files) return 1;
  std::printf("  %-17s %5s %7s %8s %9s %8s %8s %8s %8s  %s\n", "level (bot)", "wins", "frames", "mean ms", "worst ms",
              "no save", "load ms", "cpu wst", "cpu load", "worst frame: seed, frame, its trace records");
  std::vector<LevelFrames> levels;
  for (const std::string& file : *files) {
    const LevelFrames& l = levels.emplace_back(measure(file));
    std::printf("  %-17s %3d/%d %7lld %8.3f %9.3f %8.3f %8.1f %8.2f %8.1f  seed %llu, frame %lld: %s\n", l.name.c_str(), l.wins,
                TRIES, l.frames / TRIES, l.mean(), l.worst.ms, l.worstUnsavedMs, l.loadMs, l.worstCpuMs, l.loadCpuMs,
                static_cast<unsigned long long>(l.worst.seed),
                l.worst.number, l.worstEvents.c_str());
  }
  const auto heaviest = std::max_element(levels.begin(), levels.end(),
                                         [](const LevelFrames& a, const LevelFrames& b) { return a.mean() < b.mean(); });
  std::printf("level frame: %s %.3f ms (worst %.2f ms)\n", heaviest->name.c_str(), heaviest->mean(), heaviest->worst.ms);
  return 0;
}
