// Graphics settings: the quality a player picks for a slow device (--quality low|medium|high), what
// each level costs, and the file that remembers the choice beside the progress file (its own file:
// the progress store keeps the game's keys only).
//
//   GraphicsFile file(graphicsPathFor(progressPath));
//   Quality q = file.read().value_or(Quality::High);     // a broken file is reported, never used
//   file.write(Quality::Low, error);                      // replaced whole, atomically
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/render/renderer.h"

namespace app {

enum class Quality { Low, Medium, High };

std::optional<Quality> parseQuality(std::string_view name);  // "low", "medium", "high"
const char* qualityName(Quality quality);

struct QualityLook {
  engine::RenderSettings render;
  float dressing = 1;  // share of each theme's dressing that is placed
};
QualityLook qualityLook(Quality quality);

// One step cheaper, or nullopt at the lowest.
std::optional<Quality> cheaper(Quality quality);

// The settings file of a progress file: its path with ".graphics" added.
std::filesystem::path graphicsPathFor(const std::filesystem::path& progress);

class GraphicsFile {
public:
  explicit GraphicsFile(std::filesystem::path path) : path_(std::move(path)) {}

  // The remembered quality; nullopt when there is none yet, or when the file is broken (then one line
  // naming the file and the fault goes to stderr, and the file is left as it is).
  std::optional<Quality> read() const;
  // Replaces the file (written beside it, then renamed over it). False with `error` set when it cannot.
  bool write(Quality quality, std::string& error) const;
  const std::filesystem::path& path() const { return path_; }

private:
  std::filesystem::path path_;
};

}  // namespace app
