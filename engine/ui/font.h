// Font: a TrueType font baked once into an RGBA glyph atlas of distance fields (white glyphs; alpha is
// 0.5 on a glyph's edge and rises inward, falls outward, over kPadding atlas pixels), with the metrics
// to lay out lines of text at any size. One quad per glyph draws it sharp at any size, and its outline
// too (see OverlayVertex::glyph). Text is UTF-8; characters beyond ASCII draw as '?'.
//
// A bake can be saved and loaded again as it is (a "baked font" file): the browser build ships one made
// when it is built, so the page does not spend its start-up on the distance fields.
//
//   engine::Problems problems;
//   auto font = Font::load("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", problems);
//   float w = font->lineWidth("LEVEL 3", 80);  // canvas units at size 80
//   font->save("build/ui.font", problems);     // Font::load("build/ui.font", problems) gives it back
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/overlay.h"

namespace engine {

class Problems;

// The UI's font: the system's TrueType file, or a baked font where the build ships one (the page).
#ifdef QUORRAL_UI_FONT
inline constexpr const char* kDefaultFontPath = QUORRAL_UI_FONT;
#else
inline constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
#endif

// One glyph placed on a line: a quad relative to the pen (y up from the baseline) and its atlas uvs.
struct GlyphQuad {
  glm::vec2 min, max;            // units at the requested size
  glm::vec2 uvTopLeft, uvBottomRight;
};

class Font {
public:
  static constexpr float kBakeEm = 64.0f;  // atlas pixels per em
  static constexpr int kPadding = 8;       // atlas pixels of field around the ink: outlines up to 1/8 em

  // Reads a TrueType file and bakes it, or reads a baked font; on failure returns null with the
  // problem added.
  static std::unique_ptr<Font> load(const std::string& path, Problems& problems);
  // Writes the bake as a baked font file; false with the problem added when it cannot.
  bool save(const std::string& path, Problems& problems) const;
  ~Font();

  const OverlayTexture& atlas() const { return atlas_; }
  float ascent(float size) const { return ascent_ * size; }    // above the baseline
  float descent(float size) const { return descent_ * size; }  // below the baseline, positive
  float lineHeight(float size) const { return (ascent_ + descent_ + lineGap_) * size; }
  float lineWidth(std::string_view line, float size) const;
  // The quads of one line starting at pen x = 0 on the baseline, each widened by `margin` units (up to
  // the field's padding) around its ink, for an outline.
  void layoutLine(std::string_view line, float size, std::vector<GlyphQuad>& out, float margin = 0) const;
  // How far below the edge's 0.5 the field is `width` units outside a glyph drawn at `size`.
  float edgeOffset(float width, float size) const;

private:
  struct Glyph;
  Font() = default;
  static std::unique_ptr<Font> bake(const std::string& path, const std::string& bytes, Problems& problems);
  static std::unique_ptr<Font> readBaked(const std::string& path, const std::string& bytes, Problems& problems);
  const Glyph& glyph(char c) const;
  float kern(char first, char second) const;  // per unit of size

  OverlayTexture atlas_;
  std::vector<Glyph> glyphs_;  // ASCII 32..126
  std::vector<float> kerning_; // 95 x 95 pairs, per unit of size
  float ascent_ = 0, descent_ = 0, lineGap_ = 0;  // per unit of size
};

}  // namespace engine
