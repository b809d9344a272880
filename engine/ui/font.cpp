#include "engine/ui/font.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string_view>

#include "engine/core/file_read.h"
#include "engine/data/data.h"

#define STBRP_STATIC
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace engine {

namespace {
constexpr int kFirst = 32, kCount = 95;  // printable ASCII
// The glyphs are packed into this; the atlas keeps the rows they fill, rounded up to a power of two.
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
  int x = 0, y = 0, w = 0, h = 0;  // its field's pixels in the atlas (none: w = h = 0)
};

Font::~Font() = default;

namespace {

// The baked font file: this tag, then little-endian 32-bit words (sizes, then floats as their bits):
// the atlas's width and height, the metrics, each glyph (its metrics and its atlas rectangle), the
// kerning pairs that are not 0, and each glyph's field pixels, row by row.
constexpr std::string_view kBakedTag = "quorral baked font 1\n";
constexpr std::size_t kMaxFontBytes = 16u << 20;

class Writer {
public:
  void word(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  }
  void number(float v) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    word(bits);
  }
  std::string out;
};

// Reads words off the file; once it runs past the end every later read gives 0 and ok() is false.
class Reader {
public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  std::uint32_t word() {
    if (at_ > bytes_.size() || bytes_.size() - at_ < 4) {
      at_ = bytes_.size() + 1;
      return 0;
    }
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes_[at_ + i])) << (8 * i);
    at_ += 4;
    return v;
  }
  float number() {
    const std::uint32_t bits = word();
    float v = 0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
  std::string_view take(std::size_t n) {
    if (at_ > bytes_.size() || bytes_.size() - at_ < n) {
      at_ = bytes_.size() + 1;
      return {};
    }
    std::string_view v = bytes_.substr(at_, n);
    at_ += n;
    return v;
  }
  bool ok() const { return at_ <= bytes_.size(); }
  bool atEnd() const { return at_ == bytes_.size(); }

private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

void blankAtlas(OverlayTexture& atlas, int height) {
  atlas.width = kAtlasW;
  atlas.height = height;
  atlas.rgba.assign(static_cast<std::size_t>(kAtlasW) * static_cast<std::size_t>(height) * 4, 255);
  for (std::size_t i = 3; i < atlas.rgba.size(); i += 4) atlas.rgba[i] = 0;
}

}  // namespace

std::unique_ptr<Font> Font::load(const std::string& path, Problems& problems) {
  const FileRead file = readRegularFile(path, kMaxFontBytes);
  if (file.status != FileRead::Status::Read) {
    problems.add(path, "", "cannot open the font file" + (file.why.empty() ? "" : " (" + file.why + ")"));
    return nullptr;
  }
  if (file.text.starts_with(kBakedTag)) return readBaked(path, file.text, problems);
  return bake(path, file.text, problems);
}

std::unique_ptr<Font> Font::bake(const std::string& path, const std::string& bytes, Problems& problems) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  stbtt_fontinfo info;
  const int offset = bytes.size() < 12 ? -1 : stbtt_GetFontOffsetForIndex(data, 0);
  if (offset < 0 || !stbtt_InitFont(&info, data, offset)) {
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
  int used = 1;
  for (const stbrp_rect& r : rects) used = std::max(used, r.y + r.h);
  int height = 64;
  while (height < used) height *= 2;
  blankAtlas(f->atlas_, height);
  const glm::vec2 atlas(kAtlasW, height);
  for (int i = 0; i < kCount; ++i) {
    const Bitmap& b = bitmaps[static_cast<std::size_t>(i)];
    const stbrp_rect& r = rects[static_cast<std::size_t>(i)];
    Glyph& g = f->glyphs_[static_cast<std::size_t>(i)];
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&info, kFirst + i, &advance, &bearing);
    g.advance = static_cast<float>(advance) * unit;
    if (!b.pixels) continue;  // no ink (a space)
    g.x = r.x;
    g.y = r.y;
    g.w = b.w;
    g.h = b.h;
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

bool Font::save(const std::string& path, Problems& problems) const {
  Writer w;
  w.out = kBakedTag;
  w.word(static_cast<std::uint32_t>(atlas_.width));
  w.word(static_cast<std::uint32_t>(atlas_.height));
  for (float v : {ascent_, descent_, lineGap_}) w.number(v);
  for (const Glyph& g : glyphs_) {
    for (float v : {g.min.x, g.min.y, g.max.x, g.max.y, g.uvTL.x, g.uvTL.y, g.uvBR.x, g.uvBR.y, g.advance}) w.number(v);
    for (int v : {g.x, g.y, g.w, g.h}) w.word(static_cast<std::uint32_t>(v));
  }
  std::uint32_t pairs = 0;
  for (float k : kerning_) pairs += k != 0.0f;
  w.word(pairs);
  for (std::size_t i = 0; i < kerning_.size(); ++i)
    if (kerning_[i] != 0.0f) {
      w.word(static_cast<std::uint32_t>(i));
      w.number(kerning_[i]);
    }
  for (const Glyph& g : glyphs_)
    for (int y = 0; y < g.h; ++y)
      for (int x = 0; x < g.w; ++x)
        w.out.push_back(static_cast<char>(atlas_.rgba[(static_cast<std::size_t>(g.y + y) * kAtlasW + static_cast<std::size_t>(g.x + x)) * 4 + 3]));
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out || !out.write(w.out.data(), static_cast<std::streamsize>(w.out.size())) || !out.flush()) {
    problems.add(path, "", "cannot write the baked font");
    return false;
  }
  return true;
}

std::unique_ptr<Font> Font::readBaked(const std::string& path, const std::string& bytes, Problems& problems) {
  Reader r(std::string_view(bytes).substr(kBakedTag.size()));
  auto damaged = [&](const std::string& what) {
    problems.add(path, "", "a damaged baked font (" + what + ")");
    return nullptr;
  };
  const std::uint32_t width = r.word(), height = r.word();
  if (width != static_cast<std::uint32_t>(kAtlasW) || height < 1 || height > static_cast<std::uint32_t>(kAtlasH))
    return damaged("its atlas is not " + std::to_string(kAtlasW) + " wide and 1 to " + std::to_string(kAtlasH) + " high");
  std::unique_ptr<Font> f(new Font());
  f->ascent_ = r.number();
  f->descent_ = r.number();
  f->lineGap_ = r.number();
  f->glyphs_.resize(kCount);
  for (Glyph& g : f->glyphs_) {
    for (float* v : {&g.min.x, &g.min.y, &g.max.x, &g.max.y, &g.uvTL.x, &g.uvTL.y, &g.uvBR.x, &g.uvBR.y, &g.advance}) *v = r.number();
    for (int* v : {&g.x, &g.y, &g.w, &g.h}) *v = static_cast<int>(std::min<std::uint32_t>(r.word(), kAtlasW + 1));
    if (g.x + g.w > kAtlasW || g.y + g.h > static_cast<int>(height)) return damaged("a glyph lies outside the atlas");
  }
  f->kerning_.assign(kCount * kCount, 0.0f);
  const std::uint32_t pairs = r.word();
  if (pairs > f->kerning_.size()) return damaged("more kerning pairs than pairs of characters");
  for (std::uint32_t i = 0; i < pairs; ++i) {
    const std::uint32_t at = r.word();
    if (at >= f->kerning_.size()) return damaged("a kerning pair of no two characters");
    f->kerning_[at] = r.number();
  }
  blankAtlas(f->atlas_, static_cast<int>(height));
  for (const Glyph& g : f->glyphs_) {
    const std::string_view pixels = r.take(static_cast<std::size_t>(g.w) * static_cast<std::size_t>(g.h));
    if (!r.ok()) break;
    for (int y = 0; y < g.h; ++y)
      for (int x = 0; x < g.w; ++x)
        f->atlas_.rgba[(static_cast<std::size_t>(g.y + y) * kAtlasW + static_cast<std::size_t>(g.x + x)) * 4 + 3] =
            static_cast<std::uint8_t>(pixels[static_cast<std::size_t>(y * g.w + x)]);
  }
  if (!r.ok()) return damaged("cut short");
  if (!r.atEnd()) return damaged("bytes after its end");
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
  const glm::vec2 uv = glm::vec2(em * kBakeEm) / glm::vec2(atlas_.width, atlas_.height);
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
