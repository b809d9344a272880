// A saved bake loads back as the same font, and a damaged baked file is refused with its name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/data/data.h"
#include "engine/ui/font.h"
#include "tests/engine/store/temp_folder.h"

namespace {

using namespace engine;
namespace fs = std::filesystem;

class BakedFont : public store_test::TempFolder {
protected:
  void SetUp() override {
    TempFolder::SetUp();
    if (HasFatalFailure()) return;
    Problems problems;
    baked = Font::load(kDefaultFontPath, problems);
    ASSERT_NE(baked, nullptr) << problems.text();
    ASSERT_TRUE(baked->save((dir / "ui.font").string(), problems)) << problems.text();
    std::ifstream in(dir / "ui.font", std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::string file(const std::string& name, const std::string& contents) const {
    const std::string path = (dir / name).string();
    std::ofstream(path, std::ios::binary) << contents;
    return path;
  }

  std::unique_ptr<Font> baked;
  std::string bytes;
};

TEST_F(BakedFont, LoadsBackAsTheFontItWasBakedFrom) {
  Problems problems;
  auto again = Font::load((dir / "ui.font").string(), problems);
  ASSERT_NE(again, nullptr) << problems.text();
  EXPECT_EQ(again->atlas().width, baked->atlas().width);
  EXPECT_EQ(again->atlas().height, baked->atlas().height);
  EXPECT_TRUE(again->atlas().rgba == baked->atlas().rgba) << "the atlas's pixels differ";
  EXPECT_EQ(again->lineHeight(80), baked->lineHeight(80));
  EXPECT_EQ(again->ascent(80), baked->ascent(80));
  // Kerned pairs (AV, To) and every printable character, laid out with an outline's margin.
  const std::string text = "AVAST To Wa 1234567890 !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~ abcdefghijklmnopqrstuvwxyz";
  EXPECT_EQ(again->lineWidth(text, 80), baked->lineWidth(text, 80));
  std::vector<GlyphQuad> a, b;
  baked->layoutLine(text, 80, a, 3);
  again->layoutLine(text, 80, b, 3);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].min, b[i].min) << "glyph " << i;
    EXPECT_EQ(a[i].max, b[i].max) << "glyph " << i;
    EXPECT_EQ(a[i].uvTopLeft, b[i].uvTopLeft) << "glyph " << i;
    EXPECT_EQ(a[i].uvBottomRight, b[i].uvBottomRight) << "glyph " << i;
  }
}

TEST_F(BakedFont, ADamagedFileIsRefusedNamingWhatIsWrong) {
  const std::size_t tag = std::string("quorral baked font 1\n").size();
  std::string outside = bytes;  // the first glyph's rectangle starts past the atlas's right edge
  outside[tag + 4 * (2 + 3 + 9)] = '\xff';
  outside[tag + 4 * (2 + 3 + 9) + 1] = '\x7f';
  std::string narrower = bytes;  // an atlas 512 wide
  narrower[tag + 1] = '\x02';
  std::string taller = bytes;  // an atlas 2048 high
  taller[tag + 5] = '\x08';
  struct Case {
    const char* name;
    std::string contents;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"tag only", bytes.substr(0, tag), "a damaged baked font (its atlas is not 1024 wide and 1 to 1024 high)"},
      {"cut in the glyphs", bytes.substr(0, tag + 200), "a damaged baked font (cut short)"},
      {"cut in the pixels", bytes.substr(0, bytes.size() - 1), "a damaged baked font (cut short)"},
      {"a byte too many", bytes + "x", "a damaged baked font (bytes after its end)"},
      {"glyph outside", outside, "a damaged baked font (a glyph lies outside the atlas)"},
      {"narrower atlas", narrower, "a damaged baked font (its atlas is not 1024 wide and 1 to 1024 high)"},
      {"taller atlas", taller, "a damaged baked font (its atlas is not 1024 wide and 1 to 1024 high)"},
      {"neither kind", "not a font at all", "not a TrueType font"},
  };
  for (const Case& c : cases) {
    const std::string path = file("damaged.font", c.contents);
    Problems problems;
    EXPECT_EQ(Font::load(path, problems), nullptr) << c.name;
    EXPECT_EQ(problems.text(), path + ": " + c.says) << c.name;
  }
  Problems problems;
  EXPECT_EQ(Font::load((dir / "missing.font").string(), problems), nullptr);
  EXPECT_NE(problems.text().find("missing.font: cannot open the font file"), std::string::npos) << problems.text();
}

}  // namespace
