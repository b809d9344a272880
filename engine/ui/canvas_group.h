// CanvasGroup: one opacity and two flags for a whole subtree of UI nodes.
// Nested groups multiply their alpha and AND their flags: an element is tappable only when every group
// above it is interactable, and hit by the pointer only when every group above it blocks raycasts.
// A group whose blocks-raycasts flag is off lets taps through to whatever lies behind it.
#pragma once

#include "engine/core/component.h"

namespace engine {

class Node;

class CanvasGroup : public Component {
public:
  float alpha = 1.0f;          // 0 transparent .. 1 opaque
  bool interactable = true;    // taps are delivered below it
  bool blocksRaycasts = true;  // the pointer hits elements below it

  void set(float a, bool flags) { alpha = a; interactable = flags; blocksRaycasts = flags; }
};

// The groups on a node and all its ancestors, combined.
struct GroupState {
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
};
GroupState effectiveGroupState(const Node& node);

}  // namespace engine
