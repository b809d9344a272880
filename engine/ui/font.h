// Font: a TrueType font baked once into an RGBA glyph atlas of distance fields (white glyphs; alpha is
// 0.5 on a glyph's edge and rises inward, falls outward, over kPadding atlas pixels), with the metrics
// to lay out lines of text at any size. One quad per glyph draws it sharp at any size, and its outline
// too (see OverlayVertex::glyph). Text is UTF-8; characters beyond ASCII draw as '?'.
//
//   engine::Problems problems;
//   auto font = Font::load("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", problems);
//   float w = font->lineWidth("LEVEL 3", 80);  // canvas units at size 80
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/overlay.h"

namespace engine {

class Problems;

inline constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// One glyph placed on a line: a quad relative to the pen (y up from the baseline) and its atlas uvs.
struct GlyphQuad {
  glm::vec2 min, max;            // units at the requested size
  glm::vec2 uvTopLeft, uvBottomRight;
};

class Font {
public:
  static constexpr float kBakeEm = 64.0f;  // atlas pixels per em
  static constexpr int kPadding = 8;       // atlas pixels of field around the ink: outlines up to 1/8 em

  // Reads and bakes the file; on failure returns null with the problem added.
  static std::unique_ptr<Font> load(const std::string& path, Problems& problems);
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
  const Glyph& glyph(char c) const;
  float kern(char first, char second) const;  // per unit of size

  OverlayTexture atlas_;
  std::vector<Glyph> glyphs_;  // ASCII 32..126
  std::vector<float> kerning_; // 95 x 95 pairs, per unit of size
  float ascent_ = 0, descent_ = 0, lineGap_ = 0;  // per unit of size
};

}  // namespace engine
