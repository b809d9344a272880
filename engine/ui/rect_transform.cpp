/*
 * Keeps a UI node's size and local position in step with its parent's rectangle. The setters and
 * the size and position queries go through sync(), which updates the ancestors first, computes the
 * size, and moves the node by as much as its anchor point moved since reference_ was stored.
 * spec_.anchoredPosition is read only by the first sync; after that the node's own position holds
 * it.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"

namespace engine {

RectTransform::RectTransform(const RectSpec& placement) : spec_(placement) {}

void RectTransform::setAnchors(glm::vec2 min, glm::vec2 max) {
  sync();
  spec_.anchorMin = min;
  spec_.anchorMax = max;
  sync();  // the node follows its new anchor point, keeping its anchored position
}

// With equal anchors the reference point stays and the rectangle shifts around the node; with
// stretched anchors the reference moves too.
void RectTransform::setPivot(glm::vec2 pivot) {
  sync();
  spec_.pivot = pivot;
  sync();
}

void RectTransform::setSizeDelta(glm::vec2 size) {
  spec_.sizeDelta = size;
  sync();
}

void RectTransform::setSpec(const RectSpec& placement) {
  setAnchors(placement.anchorMin, placement.anchorMax);
  setPivot(placement.pivot);
  setSizeDelta(placement.sizeDelta);
  // Last, so that the position is measured from the anchor point the new anchors and pivot give.
  setAnchoredPosition(placement.anchoredPosition);
}

glm::vec2 RectTransform::anchoredPosition() {
  sync();
  return glm::vec2(node().localPosition()) - reference_;
}

void RectTransform::setAnchoredPosition(glm::vec2 p) {
  sync();
  glm::vec3 lp = node().localPosition();
  lp.x = reference_.x + p.x;
  lp.y = reference_.y + p.y;
  node().setLocalPosition(lp);
}

glm::vec2 RectTransform::size() {
  sync();
  return size_;
}

LocalRect RectTransform::rect() {
  sync();
  return LocalRect{-spec_.pivot * size_, size_};
}

std::array<glm::vec3, 4> RectTransform::worldCorners() {
  const LocalRect r = rect();
  const glm::vec2 lo = r.min, hi = r.max();
  const Node& n = node();
  return {n.transformPoint({lo.x, lo.y, 0}), n.transformPoint({lo.x, hi.y, 0}), n.transformPoint({hi.x, hi.y, 0}),
          n.transformPoint({hi.x, lo.y, 0})};
}

glm::vec2 RectTransform::anchorReference(glm::vec2 parentSize, glm::vec2 parentPivot) const {
  const glm::vec2 parentMin = -parentPivot * parentSize;
  // Parent 1000 wide with pivot 0.5, both anchors 1: -500 + 1000 * 1 = 500, its right edge.
  // Stretched anchors are blended by the pivot.
  return parentMin + parentSize * glm::mix(spec_.anchorMin, spec_.anchorMax, spec_.pivot);
}

void RectTransform::sync() {
  Node& n = node();
  if (Canvas* canvas = n.getComponent<Canvas>(); canvas && canvas->isRoot()) {
    synced_ = true;
    if (canvas->mode() == CanvasMode::World) {
      size_ = spec_.sizeDelta;
      return;
    }
    // A screen canvas covers the screen: centred on it, one unit = scaleFactor pixels.
    const glm::vec2 screen = glm::vec2(scene().engine().screenSize());
    const float s = canvas->scaleFactor(screen);
    size_ = screen / s;
    const glm::vec3 centre(screen * 0.5f, 0.0f);
    if (n.position() != centre) n.setPosition(centre);
    if (n.rotation() != glm::quat(1, 0, 0, 0)) n.setRotation(glm::quat(1, 0, 0, 0));
    if (n.localScale() != glm::vec3(s, s, 1)) n.setLocalScale({s, s, 1});
    return;
  }
  // A parent without a RectTransform counts as a rectangle of zero size at its origin, so
  // sizeDelta alone sets the size.
  RectTransform* parentRect = n.parent() ? n.parent()->getComponent<RectTransform>() : nullptr;
  glm::vec2 parentSize(0), parentPivot(0.5f);
  if (parentRect) {
    parentRect->sync();
    parentSize = parentRect->size_;
    parentPivot = parentRect->spec_.pivot;
  }
  size_ = parentSize * (spec_.anchorMax - spec_.anchorMin) + spec_.sizeDelta;
  const glm::vec2 ref = anchorReference(parentSize, parentPivot);
  glm::vec3 lp = n.localPosition();
  if (!synced_) {
    lp.x = ref.x + spec_.anchoredPosition.x;
    lp.y = ref.y + spec_.anchoredPosition.y;
    synced_ = true;
  } else if (ref != reference_) {
    // Adds the shift instead of resetting the position, so moves made by game code survive:
    // reference 500 to 600 takes x from 480 to 580.
    lp.x += ref.x - reference_.x;
    lp.y += ref.y - reference_.y;
  }
  reference_ = ref;
  if (lp != n.localPosition()) n.setLocalPosition(lp);
}

RectTransform* createUiNode(Node& parent, std::string name, const RectSpec& placement) {
  Node* n = parent.scene().createNode(std::move(name), &parent);
  auto* r = n->addComponent<RectTransform>(placement);
  r->sync();
  return r;
}

// sizeDelta is spelled out because its default of 100 would make the rectangle larger than its
// parent.
RectSpec stretchFull() { return RectSpec{.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}}; }

}  // namespace engine
