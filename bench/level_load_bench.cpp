// A level's load as the game's headless run does it, for level_01 with N extra idle enemies standing
// in rows beside its path: reading and checking the file, the frames up to the one that builds the
// level's scene, and the first frame of play (whose physics step takes the new bodies in). Then the
// level is cleared (the engine and its scene destroyed). Building must cost in proportion to what the
// level holds: goal under 1,000 ms for 1,000 enemies, and 2,000 under twice that.
// Prints a row per size (the median of three loads), then `level load: 1000 enemies X ms` and
// `level load: 2000 enemies X ms`.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/session.h"
#include "game/content/level/level_reader.h"

namespace {

constexpr int ROUNDS = 3;
constexpr int SIZES[] = {250, 500, 1000, 2000};

using Clock = std::chrono::steady_clock;

double millisSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// level_01 with `extra` idle enemies on a grid 1.5 m apart, off to the side of the path.
std::string crowdedLevel(int extra) {
  std::ifstream in(Quorral::content::levelPath("level_01"));
  nlohmann::json level = nlohmann::json::parse(in);
  for (int i = 0; i < extra; ++i)
    level["enemies"].push_back({{"name", "Crowd " + std::to_string(i)},
                                {"position", {12 + (i % 40) * 1.5, 0, 10 - (i / 40) * 1.5}}});
  const std::string path = (std::filesystem::temp_directory_path() / ("quorral_load_" + std::to_string(extra) + ".json")).string();
  std::ofstream(path) << level.dump();
  return path;
}

struct Load {
  double loadMs = 0;   // start to the end of the first frame of play
  double stepMs = 0;   // of which the first frame of play
  double clearMs = 0;  // the session's end: the level's scene destroyed
};

Load loadOnce(const std::string& file) {
  const std::string save = (std::filesystem::temp_directory_path() / "quorral_load_progress").string();
  std::filesystem::remove(save);
  app::Options o;
  o.headless = true;
  o.level = file;
  o.savePath = save;
  o.saveGiven = true;
  o.frames = 30;           // the load is in the first few; the rest wait at the start button
  o.untilEvent = "never";  // a trace in memory only
  std::vector<double> frameMs;
  Load load;
  const Clock::time_point t0 = Clock::now();
  std::optional<app::Session> session(std::in_place, o);
  session->timeFrames([&](long long frame, double seconds, double) {
    frameMs.resize(static_cast<std::size_t>(frame));
    frameMs.back() = seconds * 1000.0;
  });
  engine::Problems problems;
  if (!session->prepare(problems)) {
    std::fprintf(stderr, "level load: %s\n", problems.text().c_str());
    std::exit(1);
  }
  const double prepareMs = millisSince(t0);
  session->runHeadless();
  const std::vector<nlohmann::json> events = session->trace()->events();
  const Clock::time_point c0 = Clock::now();
  session.reset();
  load.clearMs = millisSince(c0);
  long long loaded = 0;
  for (const auto& e : events)
    if (e.value("event", std::string()) == "Level.OnLevelLoaded") loaded = e.value("frame", 0LL);
  if (loaded <= 0 || static_cast<std::size_t>(loaded) >= frameMs.size()) {
    std::fprintf(stderr, "level load: %s never loaded\n", file.c_str());
    std::exit(1);
  }
  load.loadMs = prepareMs;
  for (long long f = 0; f <= loaded; ++f) load.loadMs += frameMs[static_cast<std::size_t>(f)];  // through the first frame of play
  load.stepMs = frameMs[static_cast<std::size_t>(loaded)];
  return load;
}

Load median(std::vector<Load> loads) {
  auto mid = [&](double Load::*field) {
    std::vector<double> v;
    for (const Load& l : loads) v.push_back(l.*field);
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
  };
  return {mid(&Load::loadMs), mid(&Load::stepMs), mid(&Load::clearMs)};
}

}  // namespace

int main() {
  std::printf("  %-8s %9s %16s %9s\n", "enemies", "load ms", "first play ms", "clear ms");
  std::vector<std::pair<int, Load>> rows;
  for (int extra : SIZES) {
    const std::string file = crowdedLevel(extra);
    std::vector<Load> loads;
    for (int r = 0; r < ROUNDS; ++r) loads.push_back(loadOnce(file));
    std::filesystem::remove(file);
    const Load m = median(loads);
    rows.emplace_back(extra, m);
    std::printf("  %-8d %9.1f %16.1f %9.1f\n", extra, m.loadMs, m.stepMs, m.clearMs);
  }
  for (const auto& [extra, m] : rows)
    if (extra >= 1000) std::printf("level load: %d enemies %.0f ms\n", extra, m.loadMs);
  return 0;
}
