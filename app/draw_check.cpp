#include "app/draw_check.h"

#include <cstdlib>
#include <vector>

#include "engine/core/engine.h"
#include "engine/data/data.h"
#include "engine/platform/screenshot.h"
#include "engine/render/renderer.h"

namespace app {

std::unique_ptr<DrawCheck> DrawCheck::fromEnvironment(engine::Problems& problems) {
  const char* path = std::getenv("QUORRAL_DRAW_CHECK");
  if (!path || !*path) return nullptr;
  std::FILE* out = std::fopen(path, "w");
  if (!out) {
    problems.add("QUORRAL_DRAW_CHECK", "", std::string("cannot write ") + path);
    return nullptr;
  }
  const char* shots = std::getenv("QUORRAL_DRAW_CHECK_SHOTS");
  return std::unique_ptr<DrawCheck>(new DrawCheck(out, shots ? shots : ""));
}

DrawCheck::DrawCheck(std::FILE* out, std::string shots) : out_(out), shots_(std::move(shots)) {}

DrawCheck::~DrawCheck() {
  std::fprintf(out_, "frames %lld, unlike their redraw %lld\n", frames_, unlike_);
  std::fclose(out_);
}

void DrawCheck::frameDrawn(engine::Engine& engine, engine::Renderer& renderer, glm::ivec2 drawable) {
  ++frames_;
  const auto frame = static_cast<unsigned long long>(engine.time().frameCount);
  std::vector<std::uint8_t> shown = renderer.readPixels(drawable);
  renderer.draw(engine, drawable);
  std::vector<std::uint8_t> again = renderer.readPixels(drawable);
  long long differing = 0;
  for (std::size_t i = 0; i + 3 < shown.size() && i + 3 < again.size(); i += 4)
    differing += shown[i] != again[i] || shown[i + 1] != again[i + 1] || shown[i + 2] != again[i + 2];
  if (differing == 0) return;
  ++unlike_;
  std::fprintf(out_, "frame %llu: %lld pixels unlike its redraw\n", frame, differing);
  std::fflush(out_);
  if (shots_.empty()) return;
  engine::Problems problems;
  const std::string stem = shots_ + "/frame_" + std::to_string(frame);
  if (!engine::writePng(stem + ".png", drawable.x, drawable.y, shown, problems) ||
      !engine::writePng(stem + "_redrawn.png", drawable.x, drawable.y, again, problems))
    std::fprintf(stderr, "quorral: QUORRAL_DRAW_CHECK_SHOTS: %s\n", problems.text().c_str());
}

}  // namespace app
