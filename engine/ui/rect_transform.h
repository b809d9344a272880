// RectTransform: the placement of a UI node inside its parent's rectangle.
//
// The rectangle is anchored to the parent's: anchorMin/anchorMax are fractions of the parent's size
// (equal anchors pin a point, different anchors stretch), sizeDelta is what the rectangle adds to the
// anchored span, pivot is the fraction of the rectangle that sits at anchoredPosition (measured from the
// anchor point, in the parent's units). Units are canvas units (the 1080x1920 reference), y up.
//
// The node's local position is the truth: the UI keeps it at "anchor point + anchoredPosition", so game
// code may move a UI node by world position (node.setPosition) or by anchoredPosition alike. When the
// parent's size or the anchors change, the node moves with its anchor.
//
//   RectTransform* r = createUiNode(parent, "Bar", {.anchorMin = {0.5f, 1}, .anchorMax = {0.5f, 1},
//                                                   .anchoredPosition = {0, -200}, .sizeDelta = {800, 60}});
#pragma once

#include <array>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/node.h"

namespace engine {

struct RectSpec {
  glm::vec2 anchorMin{0.5f};          // fraction of the parent's size
  glm::vec2 anchorMax{0.5f};          // fraction of the parent's size
  glm::vec2 pivot{0.5f};              // fraction of this rectangle's size
  glm::vec2 anchoredPosition{0.0f};   // canvas units from the anchor point to the pivot
  glm::vec2 sizeDelta{100.0f};        // canvas units added to the anchored span
};

// A rectangle in a node's local space: min corner and size, canvas units.
struct LocalRect {
  glm::vec2 min{0};
  glm::vec2 size{0};
  glm::vec2 max() const { return min + size; }
  glm::vec2 center() const { return min + size * 0.5f; }
  bool contains(glm::vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y; }
};

class RectTransform : public Component {
public:
  RectTransform() = default;
  explicit RectTransform(const RectSpec& placement);

  glm::vec2 anchorMin() const { return spec_.anchorMin; }
  glm::vec2 anchorMax() const { return spec_.anchorMax; }
  glm::vec2 pivot() const { return spec_.pivot; }
  glm::vec2 sizeDelta() const { return spec_.sizeDelta; }
  void setAnchors(glm::vec2 min, glm::vec2 max);
  void setPivot(glm::vec2 pivot);
  void setSizeDelta(glm::vec2 size);
  void setSpec(const RectSpec& placement);

  glm::vec2 anchoredPosition();
  void setAnchoredPosition(glm::vec2 p);

  // The rectangle's size in its own units, and the rectangle around the node's origin (the pivot).
  glm::vec2 size();
  LocalRect rect();
  // Corners in world space (for screen canvases: screen pixels from the bottom-left, y up), in the
  // order bottom-left, top-left, top-right, bottom-right.
  std::array<glm::vec3, 4> worldCorners();

  // Brings the node's placement up to date with the parent's rectangle (ancestors first). The UI
  // calls it every frame and before every query; game code never needs to.
  void sync();

private:
  glm::vec2 anchorReference(glm::vec2 parentSize, glm::vec2 parentPivot) const;

  RectSpec spec_;
  glm::vec2 size_{0};
  glm::vec2 reference_{0};  // the anchor point the node's local position was last kept against
  bool synced_ = false;
};

// A new child node of parent with a RectTransform placed by placement.
RectTransform* createUiNode(Node& parent, std::string name, const RectSpec& placement = {});
// The rectangle that fills its parent (anchors 0..1, no size delta).
RectSpec stretchFull();

}  // namespace engine
