#include "engine/ui/font.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#define STBRP_STATIC
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include "engine/data/data.h"

namespace engine {

namespace {
constexpr int kFirst = 32, kCount = 95;  // printable ASCII
constexpr int kAtlasW = 1024, kAtlasH = 1024;
constexpr unsigned char kOnEdge = 128;
constexpr float kDistanceScale = 127.0f / Font::kPadding;  // 0..255 across the padding either side of the edge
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

std::unique_ptr<Font> Font::load(const std::string& path, Problems& problems) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    problems.add(path, "", "cannot open the font file");
    return nullptr;
  }
  std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  stbtt_fontinfo info;
  const int offset = stbtt_GetFontOffsetForIndex(data.data(), 0);
  if (data.size() < 12 || offset < 0 || !stbtt_InitFont(&info, data.data(), offset)) {
    problems.add(path, "", "not a TrueType font");
    return nullptr;
  }

  // Each glyph's distance field, kPadding pixels wider than its ink on every side.
  struct Bitmap {
    unsigned char* pixels = nullptr;
    int w = 0, h = 0, xoff = 0, yoff = 0;
  };
  const float scale = stbtt_ScaleForMappingEmToPixels(&info, kBakeEm);
  std::vector<Bitmap> bitmaps(kCount);
  std::vector<stbrp_rect> rects(kCount);
  for (int i = 0; i < kCount; ++i) {
    Bitmap& b = bitmaps[static_cast<std::size_t>(i)];
    b.pixels = stbtt_GetCodepointSDF(&info, scale, kFirst + i, kPadding, kOnEdge, kDistanceScale, &b.w, &b.h, &b.xoff, &b.yoff);
    rects[static_cast<std::size_t>(i)] = {i, b.pixels ? b.w + 1 : 0, b.pixels ? b.h + 1 : 0, 0, 0, 0};
  }
  auto freeBitmaps = [&] {
    for (Bitmap& b : bitmaps) stbtt_FreeSDF(b.pixels, nullptr);
  };
  std::vector<stbrp_node> nodes(kAtlasW);
  stbrp_context pack;
  stbrp_init_target(&pack, kAtlasW, kAtlasH, nodes.data(), static_cast<int>(nodes.size()));
  if (!stbrp_pack_rects(&pack, rects.data(), kCount)) {
    freeBitmaps();
    problems.add(path, "", "the glyphs do not fit the atlas");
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
  // White glyphs with the distance as alpha: 0.5 on the edge, rising inward.
  f->atlas_.width = kAtlasW;
  f->atlas_.height = kAtlasH;
  f->atlas_.rgba.assign(static_cast<std::size_t>(kAtlasW) * kAtlasH * 4, 255);
  for (std::size_t i = 3; i < f->atlas_.rgba.size(); i += 4) f->atlas_.rgba[i] = 0;
  const glm::vec2 atlas(kAtlasW, kAtlasH);
  for (int i = 0; i < kCount; ++i) {
    const Bitmap& b = bitmaps[static_cast<std::size_t>(i)];
    const stbrp_rect& r = rects[static_cast<std::size_t>(i)];
    Glyph& g = f->glyphs_[static_cast<std::size_t>(i)];
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&info, kFirst + i, &advance, &bearing);
    g.advance = static_cast<float>(advance) * unit;
    if (!b.pixels) continue;  // no ink (a space)
    for (int y = 0; y < b.h; ++y)
      for (int x = 0; x < b.w; ++x)
        f->atlas_.rgba[(static_cast<std::size_t>(r.y + y) * kAtlasW + static_cast<std::size_t>(r.x + x)) * 4 + 3] =
            b.pixels[y * b.w + x];
    // The quad covers the ink; the text widens it (and its uvs) by the margin it needs.
    const float p = static_cast<float>(kPadding);
    g.min = glm::vec2(static_cast<float>(b.xoff) + p, -static_cast<float>(b.yoff + b.h) + p) / kBakeEm;
    g.max = glm::vec2(static_cast<float>(b.xoff + b.w) - p, -static_cast<float>(b.yoff) - p) / kBakeEm;
    g.uvTL = (glm::vec2(static_cast<float>(r.x), static_cast<float>(r.y)) + p) / atlas;
    g.uvBR = (glm::vec2(static_cast<float>(r.x + b.w), static_cast<float>(r.y + b.h)) - p) / atlas;
  }
  freeBitmaps();
  f->kerning_.resize(kCount * kCount);
  for (int a = 0; a < kCount; ++a)
    for (int b = 0; b < kCount; ++b)
      f->kerning_[a * kCount + b] = stbtt_GetCodepointKernAdvance(&info, kFirst + a, kFirst + b) * unit;
  return f;
}

const Font::Glyph& Font::glyph(char c) const {
  const int i = static_cast<unsigned char>(c) - kFirst;
  return glyphs_[i >= 0 && i < kCount ? i : '?' - kFirst];
}

float Font::edgeOffset(float width, float size) const {
  if (size <= 0 || width <= 0) return 0;
  const float pixels = std::min(width / size * kBakeEm, static_cast<float>(kPadding));
  return pixels * kDistanceScale / 255.0f;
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

void Font::layoutLine(std::string_view text, float size, std::vector<GlyphQuad>& out, float margin) const {
  const std::string line = displayable(text);
  // The margin in em and in atlas pixels, within the field's padding.
  const float em = size > 0 ? std::min(margin / size, static_cast<float>(kPadding) / kBakeEm) : 0.0f;
  const glm::vec2 uv = glm::vec2(em * kBakeEm) / glm::vec2(kAtlasW, kAtlasH);
  float x = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const Glyph& g = glyph(line[i]);
    if (g.max.x > g.min.x && g.max.y > g.min.y)
      out.push_back({(glm::vec2(x, 0) + g.min - em) * size, (glm::vec2(x, 0) + g.max + em) * size, g.uvTL - uv, g.uvBR + uv});
    x += g.advance;
    if (i + 1 < line.size()) x += kern(line[i], line[i + 1]);
  }
}

}  // namespace engine
