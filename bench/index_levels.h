// The level files of the shipped index, for the benchmarks that measure every level; nullopt (the
// problems and the benchmark's line printed to stderr) when the index cannot be read.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "game/content/level/level_reader.h"

namespace bench {

inline std::optional<std::vector<std::string>> indexLevels(const char* line) {
  const std::string index = Quorral::content::levelsDirectory() + "/index.json";
  engine::Problems problems;
  auto files = Quorral::content::readLevelIndex(index, problems);
  if (!files || files->empty()) {
    std::fprintf(stderr, "%s\n%s: %s: the level index has problems\n", problems.text().c_str(), line, index.c_str());
    return std::nullopt;
  }
  return files;
}

}  // namespace bench
