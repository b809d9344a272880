#include "game/content/scenery.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "game/base/constants.h"
#include "game/content/dressing_meshes.h"
#include "game/player/destroyer.h"
#include "game/player/dynamic_object.h"

namespace Quorral::content {

engine::Node* addCamera(engine::Scene& scene, const glm::vec3& cameraAt, const glm::vec3& lookAt) {
  engine::Node* cam = scene.createNode("Main Camera");
  cam->setPosition(cameraAt);
  cam->lookAt(lookAt);
  auto* camera = cam->addComponent<engine::Camera>();
  camera->fieldOfView = 62;
  camera->isMain = true;
  return cam;
}

engine::Node* addCameraAndLight(engine::Scene& scene, const glm::vec3& cameraAt, const glm::vec3& lookAt) {
  engine::Node* cam = addCamera(scene, cameraAt, lookAt);
  engine::Node* sun = scene.createNode("Sun");
  sun->setLocalEulerDegrees({-55, 35, 0});
  sun->addComponent<engine::DirectionalLight>();
  scene.createNode("Environment")->addComponent<engine::Environment>();
  return cam;
}

namespace {

constexpr float TILE = 2;  // metres across a tile of a wide top, about

// The top of a wide box as tiles, each a drawn item of its own (one shared mesh, drawn together):
// only the tiles a caster's shadow can reach look shadows up, not the whole ground.
void tiledTop(engine::Scene& scene, engine::Node& box, const glm::vec3& size, const glm::vec4& colour) {
  static const engine::MeshPtr tile = engine::makeMesh(engine::planeMesh(glm::vec2(1)));
  const int across = std::max(1, static_cast<int>(std::ceil(size.x / TILE))), along = std::max(1, static_cast<int>(std::ceil(size.z / TILE)));
  const glm::vec2 step(size.x / static_cast<float>(across), size.z / static_cast<float>(along));
  engine::Node* top = scene.createNode(box.name() + " Top", &box);
  top->setLocalPosition({0, size.y * 0.5f, 0});
  for (int i = 0; i < across; ++i)
    for (int j = 0; j < along; ++j) {
      engine::Node* t = scene.createNode("Tile", top);
      t->setLocalPosition({-size.x * 0.5f + step.x * (static_cast<float>(i) + 0.5f), 0, -size.z * 0.5f + step.y * (static_cast<float>(j) + 0.5f)});
      t->setLocalScale({step.x + 0.01f, 1, step.y + 0.01f});  // a centimetre over the next: no crack where they meet
      t->addComponent<engine::MeshRenderer>(tile, colour)->castShadows = false;
    }
}

}  // namespace

engine::Node* addStaticBox(engine::Scene& scene, const std::string& name, const glm::vec3& centre, const glm::vec3& size,
                           const glm::vec4& colour, engine::Node* parent) {
  engine::Node* n = scene.createNode(name, parent);
  n->setPosition(centre);
  n->addComponent<engine::BoxCollider>(size);
  const bool wide = size.x * size.z > 4 * TILE * TILE;
  n->addComponent<engine::MeshRenderer>(engine::makeMesh(engine::boxMesh(size, !wide)), colour);
  if (wide) tiledTop(scene, *n, size, colour);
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
    static const engine::MeshPtr crate = engine::makeMesh(crateMesh(size.x));
    n->addComponent<engine::MeshRenderer>(crate, glm::vec4(0.80f, 0.58f, 0.32f, 1));
  } else {
    const float radius = 0.35f, height = 1.0f;
    n->setPosition(at + glm::vec3(0, height / 2, 0));
    body->setMass(10);
    n->addComponent<engine::CapsuleCollider>(radius, height);
    static const engine::MeshPtr barrel = engine::makeMesh(barrelMesh(radius, height));
    n->addComponent<engine::MeshRenderer>(barrel, glm::vec4(0.30f, 0.62f, 0.42f, 1));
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
