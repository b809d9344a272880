#include "game/content/scenery.h"

#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "game/base/constants.h"
#include "game/player/destroyer.h"
#include "game/player/dynamic_object.h"

namespace Quorral::content {

engine::Node* addCameraAndLight(engine::Scene& scene, const glm::vec3& cameraAt, const glm::vec3& lookAt) {
  engine::Node* cam = scene.createNode("Main Camera");
  cam->setPosition(cameraAt);
  cam->lookAt(lookAt);
  auto* camera = cam->addComponent<engine::Camera>();
  camera->fieldOfView = 62;
  camera->isMain = true;
  engine::Node* sun = scene.createNode("Sun");
  sun->setLocalEulerDegrees({-55, 35, 0});
  sun->addComponent<engine::DirectionalLight>();
  scene.createNode("Environment")->addComponent<engine::Environment>();
  return cam;
}

engine::Node* addStaticBox(engine::Scene& scene, const std::string& name, const glm::vec3& centre, const glm::vec3& size,
                           const glm::vec4& colour, engine::Node* parent) {
  engine::Node* n = scene.createNode(name, parent);
  n->setPosition(centre);
  n->addComponent<engine::BoxCollider>(size);
  n->addComponent<engine::MeshRenderer>(engine::makeMesh(engine::boxMesh(size)), colour);
  return n;
}

engine::Node* addProp(engine::Scene& scene, const std::string& name, PropKind kind, const glm::vec3& at,
                      engine::Node* parent) {
  engine::Node* n = scene.createNode(name, parent);
  n->setLayer(Constants::LayersIds::DYNAMIC_OBJECT_ID);
  auto* body = n->addComponent<engine::RigidBody>();
  if (kind == PropKind::Crate) {
    const glm::vec3 size(0.8f);
    n->setPosition(at + glm::vec3(0, size.y / 2, 0));
    body->setMass(8);
    n->addComponent<engine::BoxCollider>(size);
    n->addComponent<engine::MeshRenderer>(engine::makeMesh(engine::boxMesh(size)), glm::vec4(0.80f, 0.58f, 0.32f, 1));
  } else {
    const float radius = 0.35f, height = 1.0f;
    n->setPosition(at + glm::vec3(0, height / 2, 0));
    body->setMass(10);
    n->addComponent<engine::CapsuleCollider>(radius, height);
    n->addComponent<engine::MeshRenderer>(engine::makeMesh(engine::cylinderMesh(radius, height)),
                                          glm::vec4(0.30f, 0.62f, 0.42f, 1));
  }
  n->addComponent<DynamicObject>();
  return n;
}

engine::Node* addDestroyer(engine::Scene& scene, const std::string& name, const glm::vec3& centre, const glm::vec3& size,
                           engine::Node* parent) {
  engine::Node* n = scene.createNode(name, parent);
  n->setPosition(centre);
  n->addComponent<engine::BoxCollider>(size)->setTrigger(true);
  n->addComponent<Destroyer>();
  return n;
}

}  // namespace Quorral::content
