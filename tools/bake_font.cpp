// bake_font: bakes a TrueType font into a baked font file (engine/ui/font.h), which a build ships in
// place of the font so that the game starts without baking it. The browser build runs it under Node.
//
//   bake_font FONT.ttf OUT
#include <cstdio>
#include <string>

#include "engine/data/data.h"
#include "engine/ui/font.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bake_font FONT.ttf OUT\n");
    return 2;
  }
  engine::Problems problems;
  auto font = engine::Font::load(argv[1], problems);
  if (!font || !font->save(argv[2], problems)) {
    std::fprintf(stderr, "bake_font: %s\n", problems.text().c_str());
    return 1;
  }
  return 0;
}
