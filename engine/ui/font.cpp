#include "engine/ui/font.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#define STBRP_STATIC
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace engine {

namespace {
constexpr int kFirst = 32, kCount = 95;  // printable ASCII
constexpr float kBakeEm = 112.0f;        // pixels per em in the atlas: sharp up to about that size on screen
constexpr int kAtlasW = 2048, kAtlasH = 1024;
// One byte per character drawn: a UTF-8 sequence beyond ASCII becomes a single '?'.
std::string displayable(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (unsigned char c : utf8) {
    if (c < 0x80) out.push_back(static_cast<char>(c));
    else if (c >= 0xC0) out.push_back('?');  // a lead byte; continuation bytes (0x80..0xBF) are dropped
  }
  return out;
}

}  // namespace

struct Font::Glyph {
  glm::vec2 min{0}, max{0};     // per unit of size, y up from the baseline
  glm::vec2 uvTL{0}, uvBR{0};
  float advance = 0;            // per unit of size
};

Font::~Font() = default;

std::unique_ptr<Font> Font::load(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open the font file";
    return nullptr;
  }
  std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  stbtt_fontinfo info;
  const int offset = stbtt_GetFontOffsetForIndex(data.data(), 0);
  if (data.size() < 12 || offset < 0 || !stbtt_InitFont(&info, data.data(), offset)) {
    error = path + ": not a TrueType font";
    return nullptr;
  }

  std::vector<unsigned char> coverage(static_cast<std::size_t>(kAtlasW) * kAtlasH);
  stbtt_pack_context pack;
  std::vector<stbtt_packedchar> packed(kCount);
  if (!stbtt_PackBegin(&pack, coverage.data(), kAtlasW, kAtlasH, 0, 2, nullptr)) {
    error = path + ": cannot start baking the glyphs";
    return nullptr;
  }
  const int ok = stbtt_PackFontRange(&pack, data.data(), 0, STBTT_POINT_SIZE(kBakeEm), kFirst, kCount, packed.data());
  stbtt_PackEnd(&pack);
  if (!ok) {
    error = path + ": the glyphs do not fit the atlas";
    return nullptr;
  }

  std::unique_ptr<Font> f(new Font());
  const float unit = stbtt_ScaleForMappingEmToPixels(&info, 1.0f);  // font units -> em
  int asc = 0, desc = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
  f->ascent_ = asc * unit;
  f->descent_ = -desc * unit;
  f->lineGap_ = gap * unit;
  f->glyphs_.resize(kCount);
  for (int i = 0; i < kCount; ++i) {
    const stbtt_packedchar& p = packed[i];
    Glyph& g = f->glyphs_[i];
    g.min = glm::vec2(p.xoff, -p.yoff2) / kBakeEm;
    g.max = glm::vec2(p.xoff2, -p.yoff) / kBakeEm;
    g.uvTL = glm::vec2(p.x0, p.y0) / glm::vec2(kAtlasW, kAtlasH);
    g.uvBR = glm::vec2(p.x1, p.y1) / glm::vec2(kAtlasW, kAtlasH);
    g.advance = p.xadvance / kBakeEm;
  }
  f->kerning_.resize(kCount * kCount);
  for (int a = 0; a < kCount; ++a)
    for (int b = 0; b < kCount; ++b)
      f->kerning_[a * kCount + b] = stbtt_GetCodepointKernAdvance(&info, kFirst + a, kFirst + b) * unit;

  // White glyphs with their coverage as alpha, so that a text's colour tints them.
  f->atlas_.width = kAtlasW;
  f->atlas_.height = kAtlasH;
  f->atlas_.rgba.assign(coverage.size() * 4, 255);
  for (std::size_t i = 0; i < coverage.size(); ++i) f->atlas_.rgba[i * 4 + 3] = coverage[i];
  return f;
}

const Font::Glyph& Font::glyph(char c) const {
  const int i = static_cast<unsigned char>(c) - kFirst;
  return glyphs_[i >= 0 && i < kCount ? i : '?' - kFirst];
}

float Font::kern(char first, char second) const {
  const int a = static_cast<unsigned char>(first) - kFirst, b = static_cast<unsigned char>(second) - kFirst;
  return a >= 0 && a < kCount && b >= 0 && b < kCount ? kerning_[a * kCount + b] : 0.0f;
}

float Font::lineWidth(std::string_view text, float size) const {
  const std::string line = displayable(text);
  float x = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    x += glyph(line[i]).advance;
    if (i + 1 < line.size()) x += kern(line[i], line[i + 1]);
  }
  return x * size;
}

void Font::layoutLine(std::string_view text, float size, std::vector<GlyphQuad>& out) const {
  const std::string line = displayable(text);
  float x = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const Glyph& g = glyph(line[i]);
    if (g.max.x > g.min.x && g.max.y > g.min.y)
      out.push_back({(glm::vec2(x, 0) + g.min) * size, (glm::vec2(x, 0) + g.max) * size, g.uvTL, g.uvBR});
    x += g.advance;
    if (i + 1 < line.size()) x += kern(line[i], line[i + 1]);
  }
}

}  // namespace engine
