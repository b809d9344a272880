#include "app/draw_log.h"

#include <cstdlib>
#include <glm/glm.hpp>

#include "engine/core/engine.h"
#include "engine/data/data.h"

namespace app {

std::unique_ptr<DrawLog> DrawLog::fromEnvironment(engine::Problems& problems) {
  const char* path = std::getenv("QUORRAL_DRAW_LOG");
  if (!path || !*path) return nullptr;
  const char* node = std::getenv("QUORRAL_DRAW_LOG_NODE");
  const char* scale = std::getenv("QUORRAL_DRAW_LOG_SCALE");
  float timeScale = 0;
  if (scale && *scale) {
    char* end = nullptr;
    timeScale = std::strtof(scale, &end);
    if (*end || !(timeScale > 0 && timeScale <= 100)) {
      problems.add("QUORRAL_DRAW_LOG_SCALE", "", std::string("not a time scale above 0 and up to 100: ") + scale);
      return nullptr;
    }
  }
  std::FILE* out = std::fopen(path, "w");
  if (!out) {
    problems.add("QUORRAL_DRAW_LOG", "", std::string("cannot write ") + path);
    return nullptr;
  }
  std::fprintf(out, "frame real_s game_s steps fraction drawn_x drawn_y drawn_z simulated_x simulated_y simulated_z\n");
  return std::unique_ptr<DrawLog>(new DrawLog(out, node && *node ? node : "Enemy 1/hips", timeScale));
}

DrawLog::DrawLog(std::FILE* out, std::string node, float timeScale) : out_(out), node_(std::move(node)), timeScale_(timeScale) {}

DrawLog::~DrawLog() { std::fclose(out_); }

void DrawLog::frameStarting(engine::Engine& engine) {
  if (timeScale_ > 0 && engine.time().timeScale != timeScale_) engine.setTimeScale(timeScale_);
  if (frames_++ == 0) return;  // nothing shown yet
  realSeconds_ += engine.time().unscaledDeltaTime;
  const engine::Node* n = engine.scene().findPath(node_);
  if (!n) return;
  const glm::vec3 drawn(n->drawMatrix()[3]);
  const glm::vec3 simulated = n->position();
  std::fprintf(out_, "%lld %.5f %.5f %d %.4f %.5f %.5f %.5f %.5f %.5f %.5f\n", frames_ - 1, realSeconds_,
               engine.time().time, engine.lastFixedSteps(), engine.fixedStepFraction(), drawn.x, drawn.y, drawn.z,
               simulated.x, simulated.y, simulated.z);
}

}  // namespace app
