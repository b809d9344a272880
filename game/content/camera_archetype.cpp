#include "game/content/camera_archetype.h"

#include "engine/render/camera.h"
#include "game/camera/camera_controller.h"

namespace Quorral::content {

namespace {
constexpr engine::Range SPEED{0, 1000};  // per second
}  // namespace

void readCameraArchetypeFields(engine::DataReader& r, CameraArchetype& a) {
  a.aheadOffset = r.vec3("aheadOffset", a.aheadOffset);
  a.targetOffset = r.vec3("targetOffset", a.targetOffset);
  a.throwingOffset = r.vec3("throwingOffset", a.throwingOffset);
  a.finishPositionOffset = r.vec3("finishPositionOffset", a.finishPositionOffset);
  a.aheadRotationSpeed = r.number("aheadRotationSpeed", a.aheadRotationSpeed, SPEED);
  a.targetRotationSpeed = r.number("targetRotationSpeed", a.targetRotationSpeed, SPEED);
  a.moveSpeed = r.number("moveSpeed", a.moveSpeed, SPEED);
  a.fieldOfView = r.number("fieldOfView", a.fieldOfView, {10, 120});
}

std::optional<CameraArchetype> loadCameraArchetype(const std::string& path, std::string& error) {
  engine::Problems problems;
  CameraArchetype a;
  if (auto doc = engine::loadDataFile(path, problems)) {
    engine::DataReader r(*doc, problems);
    readCameraArchetypeFields(r, a);
    r.finish();
  }
  error = problems.text();
  if (problems.any()) return std::nullopt;
  return a;
}

CameraController* buildCameraController(engine::Scene& scene, const CameraArchetype& t) {
  engine::Node* rig = scene.createNode("CameraController");
  auto* cc = rig->addComponent<CameraController>();
  engine::Node* eye = scene.createNode("Main Camera", rig);
  auto* camera = eye->addComponent<engine::Camera>();
  camera->fieldOfView = t.fieldOfView;
  camera->isMain = true;
  cc->camera = camera;
  cc->tempCameraTransform = scene.createNode("tempCameraTransform", rig);
  cc->aheadOffset = t.aheadOffset;
  cc->targetOffset = t.targetOffset;
  cc->throwingOffset = t.throwingOffset;
  cc->finishPositionOffset = t.finishPositionOffset;
  cc->aheadRotationSpeed = t.aheadRotationSpeed;
  cc->targetRotationSpeed = t.targetRotationSpeed;
  cc->moveSpeed = t.moveSpeed;
  return cc;
}

}  // namespace Quorral::content
