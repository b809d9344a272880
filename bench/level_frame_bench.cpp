// The mean simulated frame (no drawing) of shipped levels played headless in the game, from the start
// button to the completion, by their scripts, as `quorral --headless --level NAME --input SCRIPT
// --until Level.OnLevelCompleted` plays them. Goal: under 2 ms.
// A row per level, then `level frame: NAME X ms` for the heaviest. A new level with a winning
// script is one more line of PLAYTHROUGHS.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/session.h"
#include "game/content/data_folder.h"
#include "game/flow/level.h"

namespace {

struct Playthrough {
  const char* level;   // data/levels/<level>.json
  const char* script;  // data/scripts/<script>
};

const Playthrough PLAYTHROUGHS[] = {
    {"level_01", "level_01_playthrough.jsonl"},
    {"level_03", "level_03_playthrough.jsonl"},
    {"level_walkers", "level_walkers_win.jsonl"},
    {"level_chasers", "level_chasers_win.jsonl"},
    {"level_gunners", "level_gunners_win.jsonl"},
    {"level_bombs", "level_bombs_win.jsonl"},
    {"level_helicopter", "level_helicopter_win.jsonl"},
    {"level_boss", "level_boss_win.jsonl"},
};

constexpr int RUNS = 3;                  // each level is played this many times; the mean is over all frames
constexpr long long FRAME_LIMIT = 6000;  // 100 s of play: a script that never finishes fails the bench

struct Measured {
  double ms = 0;
  long long frames = 0;
};

// False when the script did not carry the level to its completion.
bool play(const Playthrough& p, double& seconds, long long& frames) {
  app::Options o;
  o.headless = true;
  o.frames = FRAME_LIMIT;
  o.level = p.level;
  o.inputPath = Quorral::content::dataPath(std::string("scripts/") + p.script);
  o.savePath = "/tmp/quorral_level_frame_bench_progress";
  o.untilEvent = "Level.OnLevelCompleted";  // the game would go on to the victory window
  app::Session session(o);
  std::string error;
  if (!session.prepare(error)) {
    std::fprintf(stderr, "level frame: %s: %s\n", p.level, error.c_str());
    return false;
  }
  const auto began = std::chrono::steady_clock::now();
  const int status = session.runHeadless();
  seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  frames += session.engine().time().frameCount;
  auto levels = session.engine().scene().findAll<Quorral::Level>();
  if (status != 0 || levels.empty() || levels[0]->CurrentState() != Quorral::Level::State::Completed) {
    std::fprintf(stderr, "level frame: %s: the script %s did not complete the level\n", p.level, p.script);
    return false;
  }
  return true;
}

}  // namespace

int main() {
  const Playthrough* heaviest = nullptr;
  Measured worst;
  for (const Playthrough& p : PLAYTHROUGHS) {
    double seconds = 0;
    long long frames = 0;
    for (int i = 0; i < RUNS; ++i)
      if (!play(p, seconds, frames)) return 1;
    const Measured m{seconds * 1000.0 / static_cast<double>(frames), frames / RUNS};
    std::printf("  %-17s %7.3f ms a frame over %lld frames (%s)\n", p.level, m.ms, m.frames, p.script);
    if (!heaviest || m.ms > worst.ms) {
      heaviest = &p;
      worst = m;
    }
  }
  if (heaviest) std::printf("level frame: %s %.3f ms\n", heaviest->level, worst.ms);
  return 0;
}
