#include "engine/ui/canvas_group.h"

#include "engine/core/node.h"

namespace engine {

GroupState effectiveGroupState(const Node& node) {
  GroupState s;
  for (const Node* n = &node; n; n = n->parent()) {
    for (auto* g : n->getComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      s.alpha *= g->alpha;
      s.interactable = s.interactable && g->interactable;
      s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
    }
  }
  return s;
}

}  // namespace engine
