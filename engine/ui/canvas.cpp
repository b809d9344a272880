#include "engine/ui/canvas.h"

#include <cmath>

#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {

float Canvas::scaleFactor(glm::vec2 screen) const {
  if (settings_.mode == CanvasMode::World) return 1.0f;
  const glm::vec2 ref = settings_.referenceResolution;
  if (screen.x <= 0 || screen.y <= 0 || ref.x <= 0 || ref.y <= 0) return 1.0f;
  // Blending in log space keeps a screen twice as wide and half as tall at the reference scale.
  const float w = std::log2(screen.x / ref.x), h = std::log2(screen.y / ref.y);
  return std::exp2(w + (h - w) * settings_.matchWidthOrHeight);
}

void Canvas::setWorldCamera(const Object* owner, WorldToClip worldToClip) {
  camera_ = std::move(worldToClip);
  cameraOwned_ = owner != nullptr;
  cameraLife_ = owner ? owner->lifetime() : nullptr;
}

void Canvas::setWorldCamera(Camera& camera) {
  setWorldCamera(&camera, [&camera](glm::vec2) { return camera.viewProjection(); });
}

bool Canvas::worldToClip(glm::vec2 screenSize, glm::mat4& out) const {
  if (!camera_ || (cameraOwned_ && !(cameraLife_ && cameraLife_->alive))) return false;
  out = camera_(screenSize);
  return true;
}

void Canvas::onEnable() { scene().engine().system<UiSystem>(); }

bool Canvas::isRoot() const {
  for (const Node* n = node().parent(); n; n = n->parent())
    if (n->getComponent<Canvas>()) return false;
  return true;
}

Canvas* createCanvas(Scene& scene, std::string name, const CanvasSettings& settings, Node* parent) {
  scene.engine().system<UiSystem>();
  Node* n = scene.createNode(std::move(name), parent);
  auto* rect = n->addComponent<RectTransform>();
  auto* canvas = n->addComponent<Canvas>(settings);
  rect->sync();
  return canvas;
}

}  // namespace engine
