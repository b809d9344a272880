// Graphic: the base of everything the UI draws on a node (images, texts). A graphic fills its node's
// rectangle with triangles of one texture, tinted by its colour and faded by the canvas groups above.
// A graphic with raycastTarget set is what the pointer hits (see UiSystem).
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/render/overlay.h"

namespace engine {

class RectTransform;

// Triangles of one texture in the node's local space (canvas units, y up; uv from the top-left).
struct UiMesh {
  TextureId texture = 0;
  std::vector<OverlayVertex> vertices;
  std::vector<glm::vec4> opaqueRects;  // local min x, min y, max x, max y covered by opaque pixels
  bool text = false;                   // glyphs: set by glyph()

  void quad(glm::vec2 min, glm::vec2 max, glm::vec2 uvTopLeft, glm::vec2 uvBottomRight, glm::vec4 color);
  // A glyph of a distance-field atlas, with its outline (see OverlayVertex).
  void glyph(glm::vec2 min, glm::vec2 max, glm::vec2 uvTopLeft, glm::vec2 uvBottomRight, glm::vec4 color,
             glm::vec4 outlineColor, float outlineOffset);
};

class Graphic : public Component {
public:
  glm::vec4 color{1.0f};     // RGBA, 0..1; alpha multiplies the groups' alpha
  bool raycastTarget = true;  // the pointer hits it

  // The triangles for the node's current rectangle.
  virtual void populate(UiMesh& mesh) = 0;

  RectTransform* rectTransform() const;
};

}  // namespace engine
