// A developer's look at motion on screen. With QUORRAL_DRAW_LOG=FILE a windowed run writes one line a
// displayed frame, for the node QUORRAL_DRAW_LOG_NODE names (a path, default "Enemy 1/hips": the
// sandbox's first catch): the frame, its real and game seconds, the physics steps it ran, the step
// fraction it was drawn at, the drawn position and the simulated one. QUORRAL_DRAW_LOG_SCALE holds
// the time scale at that value for the run (slow motion). docs/render.md shows how to read it.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace engine {
class Engine;
class Problems;
}

namespace app {

class DrawLog {
public:
  // Null when QUORRAL_DRAW_LOG is unset, or with the problem added when its settings are wrong or the
  // file cannot be written.
  static std::unique_ptr<DrawLog> fromEnvironment(engine::Problems& problems);
  ~DrawLog();

  void frameStarting(engine::Engine& engine);  // before each frame: what the last one showed

private:
  DrawLog(std::FILE* out, std::string node, float timeScale);
  std::FILE* out_;
  std::string node_;
  float timeScale_;  // <= 0: left to the game
  long long frames_ = 0;
  double realSeconds_ = 0;
};

}  // namespace app
