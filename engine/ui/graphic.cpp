#include "engine/ui/graphic.h"

#include "engine/core/node.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void UiMesh::quad(glm::vec2 min, glm::vec2 max, glm::vec2 uvTL, glm::vec2 uvBR, glm::vec4 color) {
  // uv y runs down while positions run up, so the bottom corners take uvBR.y.
  const OverlayVertex bl{{min.x, min.y}, {uvTL.x, uvBR.y}, color};
  const OverlayVertex br{{max.x, min.y}, {uvBR.x, uvBR.y}, color};
  const OverlayVertex tr{{max.x, max.y}, {uvBR.x, uvTL.y}, color};
  const OverlayVertex tl{{min.x, max.y}, {uvTL.x, uvTL.y}, color};
  vertices.insert(vertices.end(), {bl, br, tr, bl, tr, tl});
}

void UiMesh::glyph(glm::vec2 min, glm::vec2 max, glm::vec2 uvTL, glm::vec2 uvBR, glm::vec4 color, glm::vec4 outlineColor,
                   float outlineOffset) {
  text = true;
  const std::size_t first = vertices.size();
  quad(min, max, uvTL, uvBR, color);
  for (std::size_t i = first; i < vertices.size(); ++i) {
    vertices[i].outlineColor = outlineColor;
    vertices[i].glyph = {1, outlineOffset};
  }
}

RectTransform* Graphic::rectTransform() const { return node().getComponent<RectTransform>(); }

}  // namespace engine
