// The level editor's live check: for every level of the index, an enemy moved half a metre as a drag
// ends, then the time until its problems are shown: the level read and checked as `quorral check`
// reads it (check ms), the view built afresh (build ms), the two together (edit to problems ms). Each
// level's mean of a few edits and its worst; then `edit to problems: NAME X ms (worst Y ms)` for the
// slowest level. Goal: under 50 ms, so a change shows within a few frames.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/editor/edit_view.h"
#include "app/editor/level_editor.h"
#include "bench/index_levels.h"
#include "game/content/level/level_reader.h"

namespace {

constexpr int EDITS = 5;

double msSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

struct Row {
  std::string name;
  double checkMs = 0, totalMs = 0, worstMs = 0;
};

Row measure(const std::string& file) {
  Row row{std::filesystem::path(file).stem().string()};
  engine::Problems problems;
  auto doc = app::editor::LevelDocument::open(file, problems);
  if (!doc) return row;
  engine::Engine engine;
  engine.setScreenSize({1280, 800});
  app::editor::EditView view(engine);
  app::editor::LevelEditor editor(std::move(*doc), view);
  engine.frame(1.0 / 60);
  const std::vector<app::editor::Point> points = editor.points();
  auto moved = std::find_if(points.begin(), points.end(), [](const app::editor::Point& p) {
    return p.pointer.rfind("/enemies/", 0) == 0;
  });
  if (moved == points.end()) moved = points.begin();
  for (int i = 0; i < EDITS; ++i) {
    const glm::vec3 to = moved->at + glm::vec3(0.5f * static_cast<float>(i + 1), 0, 0);
    const auto began = std::chrono::steady_clock::now();
    editor.apply({"move", {{moved->pointer, editor.document().at(moved->pointer), app::editor::cleanPoint(to)}}});
    editor.refresh();
    const double ms = msSince(began);
    engine.frame(1.0 / 60);
    row.checkMs += editor.checkMilliseconds();
    row.totalMs += ms;
    row.worstMs = std::max(row.worstMs, ms);
  }
  row.checkMs /= EDITS;
  row.totalMs /= EDITS;
  return row;
}

}  // namespace

int main() {
  const auto files = bench::indexLevels("edit to problems");
  if (!files) return 1;
  std::printf("  %-17s %9s %9s %19s %9s\n", "level", "check ms", "build ms", "edit to problems ms", "worst ms");
  std::vector<Row> rows;
  for (const std::string& file : *files) {
    const Row& r = rows.emplace_back(measure(file));
    std::printf("  %-17s %9.2f %9.2f %19.2f %9.2f\n", r.name.c_str(), r.checkMs, r.totalMs - r.checkMs, r.totalMs, r.worstMs);
  }
  const auto slowest = std::max_element(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.totalMs < b.totalMs; });
  std::printf("edit to problems: %s %.2f ms (worst %.2f ms)\n", slowest->name.c_str(), slowest->totalMs, slowest->worstMs);
  return 0;
}
