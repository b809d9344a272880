// Overlay: the screen-space 2D layer the UI draws into (panels, images, text) and the renderer draws
// last, on top of the 3D frame. Positions are in window pixels from the top-left; a batch is one
// texture's triangles in back-to-front order. Textures are RGBA8, created once and kept by id.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace engine {

using TextureId = std::uint32_t;  // 0 = plain white

struct OverlayVertex {
  glm::vec2 position;  // pixels from the top-left of the window
  glm::vec2 uv;
  glm::vec4 color;     // multiplies the texture; alpha included
  // Text from a distance-field atlas: glyph.x 1 (0: a plain texture), glyph.y how far below the edge
  // the outline reaches in the field's units (0: none), drawn in outlineColor behind the glyph.
  glm::vec4 outlineColor{0};
  glm::vec2 glyph{0};
};

struct OverlayBatch {
  TextureId texture = 0;
  std::vector<OverlayVertex> vertices;  // triangles: three vertices each
  // Window rectangles (left, top, right, bottom pixels) that the batch covers with opaque pixels: the
  // 3D frame under them is hidden, so the renderer does not shade it.
  std::vector<glm::vec4> opaqueRects;
  bool text = false;  // glyphs of a distance-field atlas (OverlayVertex::glyph): drawn by the text program
};

struct OverlayTexture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, top row first
  bool linear = true;              // filter; false for pixel-exact sprites
};

// What the renderer offers to the UI: registering textures and taking the frame's overlay batches.
class OverlaySink {
public:
  virtual ~OverlaySink() = default;
  virtual TextureId createTexture(const OverlayTexture& texture) = 0;
  virtual void updateTexture(TextureId id, const OverlayTexture& texture) = 0;
  virtual void submit(std::vector<OverlayBatch> batches) = 0;  // replaces the previous frame's
};

}  // namespace engine
