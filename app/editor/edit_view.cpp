#include "app/editor/edit_view.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/render/debug_draw.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "game/content/level/level_overlay.h"
#include "game/content/level/level_template.h"
#include "game/content/scenery.h"

namespace app::editor {

namespace {

constexpr int EDIT_SCENE = 1;
constexpr float PICK_PIXELS = 14;    // a point answers a press this near it
constexpr float MIN_DISTANCE = 2;    // metres from the focus
constexpr float MAX_DISTANCE = 400;
constexpr float ZOOM_STEP = 0.88f;   // distance kept per notch nearer
constexpr float ORBIT_PITCH_MIN = 5, ORBIT_PITCH_MAX = 89;  // degrees above the horizon
constexpr float LABEL_SCALE = 0.75f;   // the overlay's names, in a window wider than a phone's
constexpr float LABELS_WITHIN = 40;    // metres: farther objects go unnamed

// Draws what the editor adds to the overlay, in the frame's late phase as the overlay itself does.
class Gizmos : public engine::Component {
public:
  std::function<void(engine::DebugDraw&)>* draw = nullptr;
  void afterUpdate() override {
    if (draw && *draw) (*draw)(engine().system<engine::DebugDraw>());
  }
};

// The ray's entry into a box given by its local bounds under `world`; nullopt when it misses.
std::optional<float> rayBox(const engine::Ray& ray, const glm::mat4& world, const glm::vec3& lo, const glm::vec3& hi) {
  const glm::mat4 inv = glm::inverse(world);
  const glm::vec3 o = glm::vec3(inv * glm::vec4(ray.origin, 1));
  const glm::vec3 d = glm::vec3(inv * glm::vec4(ray.direction, 0));
  float near = -1e30f, far = 1e30f;
  for (int a = 0; a < 3; ++a) {
    if (std::abs(d[a]) < 1e-9f) {
      if (o[a] < lo[a] || o[a] > hi[a]) return std::nullopt;
      continue;
    }
    float t0 = (lo[a] - o[a]) / d[a], t1 = (hi[a] - o[a]) / d[a];
    if (t0 > t1) std::swap(t0, t1);
    near = std::max(near, t0);
    far = std::min(far, t1);
  }
  if (near > far || far < 0) return std::nullopt;
  // Distances in the box's space scale with it; the world distance is what ranks hits.
  const glm::vec3 entry = glm::vec3(world * glm::vec4(o + d * std::max(near, 0.0f), 1));
  return glm::distance(entry, ray.origin);
}

template <class R>
void nearestMesh(const engine::Node& root, const engine::Ray& ray, std::optional<float>& best) {
  for (R* r : root.getComponentsInChildren<R>(false)) {
    if (!r->mesh() || !r->node().activeInHierarchy()) continue;
    const auto& m = *r->mesh();
    if (auto d = rayBox(ray, r->node().worldMatrix(), m.boundsMin(), m.boundsMax()); d && (!best || *d < *best)) best = d;
  }
}

}  // namespace

EditView::EditView(engine::Engine& engine) : engine_(engine) {
  engine_.setTimeScale(0);  // the level stands still while it is edited
  engine_.system<engine::DebugDraw>().setEnabled(true);
  engine_.registerScene(EDIT_SCENE, [this](engine::Scene& scene) {
    engine::Node* cam = Quorral::content::addCameraAndLight(scene, {0, 10, 10}, {0, 0, 0});
    cam->getComponent<engine::Camera>()->farClip = 1000;
    scene.createNode("Editor Gizmos")->addComponent<Gizmos>()->draw = &drawGizmos;
    objects_.clear();
    if (!level_) return;
    engine::Node* root = Quorral::content::levelTemplate(level_).instantiate(scene);
    if (auto* overlay = root->getComponent<Quorral::content::LevelOverlay>()) {
      overlay->labelScale = LABEL_SCALE;
      overlay->labelsWithin = LABELS_WITHIN;
      for (const auto& [name, n] : overlay->objects) objects_[name] = n;
    }
  });
}

void EditView::show(const LevelCheck& check) {
  level_ = check.level;
  if (level_ && !looked_) lookFrom(level_->camera.position, level_->camera.lookAt);
  engine_.loadSceneNow(EDIT_SCENE);
  placeCamera();
}

void EditView::lookFrom(const glm::vec3& position, const glm::vec3& lookAt) {
  looked_ = true;
  focus_ = lookAt;
  const glm::vec3 back = position - lookAt;
  distance_ = std::clamp(glm::length(back), MIN_DISTANCE, MAX_DISTANCE);
  pitch_ = std::clamp(glm::degrees(std::asin(std::clamp(back.y / std::max(glm::length(back), 1e-3f), -1.0f, 1.0f))),
                      ORBIT_PITCH_MIN, ORBIT_PITCH_MAX);
  yaw_ = glm::degrees(std::atan2(back.x, back.z));
}

void EditView::orbit(float yawDegrees, float pitchDegrees) {
  yaw_ = std::fmod(yaw_ + yawDegrees, 360.0f);
  pitch_ = std::clamp(pitch_ + pitchDegrees, ORBIT_PITCH_MIN, ORBIT_PITCH_MAX);
}

void EditView::pan(glm::vec2 pixels) {
  engine::Camera* cam = camera();
  if (!cam) return;
  // A pixel at the focus's distance, in metres.
  const float perPixel = 2 * distance_ * std::tan(glm::radians(cam->fieldOfView) / 2) / std::max(cam->screenSize().y, 1.0f);
  glm::vec3 right = cam->node().right(), ahead = cam->node().forward();
  right.y = 0, ahead.y = 0;
  if (glm::length(right) > 1e-4f) right = glm::normalize(right);
  if (glm::length(ahead) > 1e-4f) ahead = glm::normalize(ahead);
  focus_ += (-right * pixels.x + ahead * pixels.y) * perPixel;
}

void EditView::zoom(float notches) {
  distance_ = std::clamp(distance_ * std::pow(ZOOM_STEP, notches), MIN_DISTANCE, MAX_DISTANCE);
}

void EditView::frame(const glm::vec3& centre, float radius) {
  focus_ = centre;
  engine::Camera* cam = camera();
  const float fov = glm::radians(cam ? cam->fieldOfView : 60.0f);
  distance_ = std::clamp(std::max(radius, 1.0f) / std::sin(fov / 2) * 1.2f, MIN_DISTANCE, MAX_DISTANCE);
}

void EditView::placeCamera() {
  engine::Camera* cam = camera();
  if (!cam) return;
  const float yaw = glm::radians(yaw_), pitch = glm::radians(pitch_);
  const glm::vec3 back(std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch));
  const glm::vec3 eye = focus_ + back * distance_;
  cam->node().setPosition(eye);
  // Turned a little so the focus shows in the middle of what the panels leave, not under them.
  const glm::vec2 size = cam->screenSize();
  const glm::vec3 ahead = glm::normalize(focus_ - eye);
  glm::vec3 right = glm::cross(ahead, glm::vec3(0, 1, 0));
  right = glm::length(right) > 1e-4f ? glm::normalize(right) : glm::vec3(1, 0, 0);
  const glm::vec3 up = glm::cross(right, ahead);
  const glm::vec2 off = size.y > 0 && focusPixel.x >= 0 ? (focusPixel - size * 0.5f) * (2 * std::tan(glm::radians(cam->fieldOfView) / 2) / size.y)
                                                     : glm::vec2(0);
  cam->node().lookAt(eye + ahead - right * off.x + up * off.y);
}

engine::Camera* EditView::camera() const { return engine::Camera::main(engine_.scene()); }

std::optional<glm::vec2> EditView::screenOf(const glm::vec3& world) const {
  engine::Camera* cam = camera();
  if (!cam) return std::nullopt;
  const glm::vec3 p = cam->worldToScreenPoint(world);
  if (p.z <= 0) return std::nullopt;
  return glm::vec2(p.x, p.y);
}

engine::Ray EditView::rayAt(glm::vec2 pixel) const {
  engine::Camera* cam = camera();
  return cam ? cam->screenPointToRay(pixel) : engine::Ray{};
}

std::optional<glm::vec3> EditView::onPlane(glm::vec2 pixel, float height) const {
  const engine::Ray ray = rayAt(pixel);
  if (std::abs(ray.direction.y) < 1e-4f) return std::nullopt;
  const float t = (height - ray.origin.y) / ray.direction.y;
  // Toward the horizon a drag would fly off: it stops a long way out.
  if (t < 0 || t > MAX_DISTANCE * 2) return std::nullopt;
  return ray.point(t);
}

float EditView::heightAt(glm::vec2 pixel, const glm::vec3& at) const {
  // The closest approach of the ray and the vertical line through `at`.
  const engine::Ray ray = rayAt(pixel);
  const glm::vec3 up(0, 1, 0), w = ray.origin - at;
  const float b = glm::dot(ray.direction, up), d = glm::dot(ray.direction, w), e = glm::dot(up, w);
  const float denom = 1 - b * b;
  if (denom < 1e-6f) return at.y;
  return at.y + (e - b * d) / denom;
}

std::optional<EditView::Hit> EditView::pick(glm::vec2 pixel, const std::vector<Point>& points,
                                            const LevelOutline& outline) const {
  std::optional<Hit> best;
  float bestPixels = PICK_PIXELS;
  engine::Camera* cam = camera();
  for (const Point& p : points) {
    auto at = screenOf(p.at);
    if (!at) continue;
    const float pixels = glm::distance(*at, pixel);
    const float depth = cam ? cam->worldToScreenPoint(p.at).z : 0;
    if (pixels < bestPixels || (best && pixels == bestPixels && depth < best->distance)) {
      bestPixels = pixels;
      best = Hit{p.owner, p.pointer, depth};
    }
  }
  if (best) return best;
  const engine::Ray ray = rayAt(pixel);
  for (const auto& o : outline.objects) {
    engine::Node* n = node(o.name);
    if (!n) continue;
    std::optional<float> d;
    nearestMesh<engine::MeshRenderer>(*n, ray, d);
    nearestMesh<engine::SkinnedMeshRenderer>(*n, ray, d);
    if (d && (!best || *d < best->distance)) best = Hit{o.pointer, "", *d};
  }
  return best;
}

engine::Node* EditView::node(const std::string& name) const {
  auto it = objects_.find(name);
  return it == objects_.end() ? nullptr : it->second.get();
}

}  // namespace app::editor
