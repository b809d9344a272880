#include "engine/ui/graphic.h"

#include "engine/core/node.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void UiMesh::quad(glm::vec2 min, glm::vec2 max, glm::vec2 uvTL, glm::vec2 uvBR, glm::vec4 color) {
  const OverlayVertex bl{{min.x, min.y}, {uvTL.x, uvBR.y}, color};
  const OverlayVertex br{{max.x, min.y}, {uvBR.x, uvBR.y}, color};
  const OverlayVertex tr{{max.x, max.y}, {uvBR.x, uvTL.y}, color};
  const OverlayVertex tl{{min.x, max.y}, {uvTL.x, uvTL.y}, color};
  vertices.insert(vertices.end(), {bl, br, tr, bl, tr, tl});
}

RectTransform* Graphic::rectTransform() const { return node().getComponent<RectTransform>(); }

}  // namespace engine
