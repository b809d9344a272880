// One encounter of N enemies and N props, fought by the bot, headless: a generated level whose first
// stop holds the whole crowd on a 1 m grid in front of the hero (each prop between four enemies),
// then a run round it (never through the pile) to the end, 100 m on. Every frame's engine step is
// timed (the bot's choice is not), on the wall clock and on the CPU clock. The fight is every frame
// from the bot's first press to the last death; settled is every frame from 5 s after the last death
// (the bodies have had time to come to rest) to the level's completion.
// A row per size, then `crowd frame: 200 bodies X ms` (goal: under 8 ms) and `crowd settled: 200
// bodies X ms` (goal: under 1 ms) for the largest.
#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/session.h"
#include "engine/physics/physics.h"

namespace {

constexpr int SIZES[] = {5, 12, 25, 50, 100};  // enemies, and as many props
constexpr double SETTLE_SECONDS = 5;
constexpr long long FRAME_LIMIT = 12000;

std::string crowdLevel(int enemies) {
  nlohmann::json level = {{"format", "quorral-level"},
                          {"version", 1},
                          {"camera", {{"position", {0, 15, 9}}, {"lookAt", {0, 0.5, -9}}, {"fieldOfView", 62}}},
                          {"scenery", {{{"name", "Ground"}, {"position", {0, -0.5, -40}}, {"size", {40, 1, 100}}}}}};
  nlohmann::json names = nlohmann::json::array();
  for (int i = 0; i < enemies; ++i) {
    const double x = -4.5 + (i % 10) * 1.0, z = -4 - (i / 10) * 1.0;
    const std::string n = std::to_string(i + 1);
    level["enemies"].push_back({{"name", "Enemy " + n}, {"position", {x, 0, z}}});
    level["props"].push_back({{"name", "Prop " + n}, {"shape", i % 2 ? "barrel" : "crate"}, {"position", {x + 0.5, 0, z - 0.5}}});
    names.push_back("Enemy " + n);
  }
  level["waypoints"] = {{{"name", "Start"}, {"position", {0, 0, 2}}, {"targetEnemies", names}},
                        {{"name", "Stop"}, {"position", {0, 0, -1}}},
                        {{"name", "Aside"}, {"position", {-15, 0, -1}}},
                        {{"name", "End"}, {"position", {-15, 0, -85}}}};
  const std::string path = (std::filesystem::temp_directory_path() / ("quorral_crowd_" + std::to_string(enemies) + ".json")).string();
  std::ofstream(path) << level.dump();
  return path;
}

struct Run {
  int bodies = 0;
  long long fightFrames = 0, settledFrames = 0;
  double fightMs = 0, settledMs = 0, worstFightMs = 0;
  double fightCpuMs = 0, settledCpuMs = 0;  // the same on the CPU clock
  int awakeAfter = 0;  // dynamic bodies awake at the end
  int killed = 0;
  bool won = false;
};

Run play(int enemies) {
  const std::string file = crowdLevel(enemies);
  const std::string save = (std::filesystem::temp_directory_path() / "quorral_crowd_progress").string();
  std::filesystem::remove(save);
  app::Options o;
  o.headless = true;
  o.autoplay = true;
  o.seed = 1;
  o.frames = FRAME_LIMIT;
  o.level = file;
  o.savePath = save;
  o.saveGiven = true;
  o.untilEvent = "never";  // a trace in memory only
  app::Session session(o);
  session.stopOn({"Level.OnLevelCompleted", "Level.OnLevelLosing"});
  std::vector<double> ms;
  std::vector<int> awake;
  std::vector<double> cpu;
  session.timeFrames([&](long long frame, double seconds, double cpuSeconds) {
    const auto n = static_cast<std::size_t>(frame);
    ms.resize(n);
    cpu.resize(n);
    awake.resize(n);
    ms.back() = seconds * 1000.0;
    cpu.back() = cpuSeconds * 1000.0;
    awake.back() = session.engine().system<engine::PhysicsWorld>().stats().awakeBodies;
  });
  engine::Problems problems;
  if (!session.prepare(problems)) {
    std::fprintf(stderr, "crowd: %s\n", problems.text().c_str());
    std::exit(1);
  }
  session.runHeadless();
  std::filesystem::remove(file);
  long long firstPress = 0, lastKill = 0, end = static_cast<long long>(ms.size());
  Run run;
  run.bodies = 2 * enemies;
  for (const auto& e : session.trace()->events()) {
    const std::string name = e.value("event", std::string());
    const long long frame = e.value("frame", 0LL);
    if (name == "Lasso.Pressed" && !firstPress) firstPress = frame;
    if (name == "Enemy.OnKilled") lastKill = frame, ++run.killed;
    if (name == "Level.OnLevelCompleted") run.won = true, end = frame;
  }
  for (long long f = std::max(firstPress, 1LL); f <= lastKill && f <= end; ++f) {
    run.fightMs += ms[static_cast<std::size_t>(f - 1)];
    run.fightCpuMs += cpu[static_cast<std::size_t>(f - 1)];
    run.worstFightMs = std::max(run.worstFightMs, ms[static_cast<std::size_t>(f - 1)]);
    ++run.fightFrames;
  }
  for (long long f = lastKill + static_cast<long long>(SETTLE_SECONDS * 60); f <= end; ++f) {
    run.settledMs += ms[static_cast<std::size_t>(f - 1)];
    run.settledCpuMs += cpu[static_cast<std::size_t>(f - 1)];
    ++run.settledFrames;
  }
  if (run.fightFrames) run.fightMs /= static_cast<double>(run.fightFrames), run.fightCpuMs /= static_cast<double>(run.fightFrames);
  if (run.settledFrames) run.settledMs /= static_cast<double>(run.settledFrames), run.settledCpuMs /= static_cast<double>(run.settledFrames);
  run.awakeAfter = awake.empty() ? 0 : awake.back();
  return run;
}

}  // namespace

int main() {
  std::printf("  %-7s %7s %5s %8s %9s %8s %9s %9s %8s %6s\n", "bodies", "killed", "won", "fight fr", "fight ms", "cpu ms", "worst ms",
              "settled", "cpu ms", "awake");
  Run largest;
  for (int enemies : SIZES) {
    const Run r = play(enemies);
    std::printf("  %-7d %3d/%-3d %5s %8lld %9.3f %8.3f %9.2f %9.3f %8.3f %6d\n", r.bodies, r.killed, enemies, r.won ? "yes" : "no",
                r.fightFrames, r.fightMs, r.fightCpuMs, r.worstFightMs, r.settledMs, r.settledCpuMs, r.awakeAfter);
    largest = r;
  }
  std::printf("crowd frame: %d bodies %.3f ms\n", largest.bodies, largest.fightMs);
  std::printf("crowd settled: %d bodies %.3f ms\n", largest.bodies, largest.settledMs);
  return 0;
}
