// The level reader and the index reader, each given the same bytes as their file.
#include "fuzz/fuzz_support.h"
#include "game/content/level/level_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace Quorral::content;
  static ArchetypeShelf archetypes;  // archetype files are read once, as a game run does
  const std::string text = fuzz::text(data, size);
  engine::Problems problems;
  readLevelText(text, "fuzz.json", archetypes, problems);
  fuzz::withFile(data, size, [](const std::string& path) {
    engine::Problems indexProblems;
    readLevelIndex(path, indexProblems);
  });
  return 0;
}
