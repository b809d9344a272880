#include "game/content/sandbox.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/anim/animation_data.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "game/content/character_template.h"
#include "game/content/data_folder.h"
#include "game/content/enemy_template.h"
#include "game/content/physics_layers.h"
#include "game/content/scenery.h"
#include "game/flow/constants.h"
#include "game/player/character.h"
#include "game/player/lasso.h"
#include "game/player/lasso_receiver.h"

namespace Quorral::content {

namespace {

// Switches the character on once it has started (its own start locks the lasso).
class SandboxStarter : public engine::Component {
public:
  engine::Ref<Character> character;
  engine::Ref<engine::Camera> camera;
  void start() override {
    if (!character) return;
    character->Setup(camera.get());
    character->Enable(true);
  }
};

// The designers' overlay of the sandbox (F1): every collider by its layer, and the lasso's catching
// sphere, aimed point and throw target.
class SandboxOverlay : public engine::Component {
public:
  engine::Ref<Lasso> lasso;

  void afterUpdate() override {
    auto& dbg = engine().system<engine::DebugDraw>();
    if (!dbg.enabled()) return;
    std::vector<engine::ColliderShape> shapes;
    for (engine::Collider* c : scene().findAll<engine::Collider>()) {
      if (!c->isActiveAndEnabled()) continue;
      const glm::vec4 colour = colourOf(*c);
      const glm::mat4 world = c->node().worldMatrix();
      shapes.clear();
      c->shapes(shapes);
      for (const auto& shape : shapes) {
        const glm::mat4 at = world * glm::translate(glm::mat4(1), shape.center) * glm::mat4_cast(shape.rotation);
        const glm::vec3 centre(at[3]);
        if (shape.kind == engine::ColliderShape::Kind::Box) {
          dbg.wireCube(at, shape.size, colour);
        } else if (shape.kind == engine::ColliderShape::Kind::Sphere) {
          dbg.wireSphere(centre, shape.radius, colour);
        } else {
          glm::vec3 axis(0);
          axis[shape.direction] = std::max(0.0f, shape.height * 0.5f - shape.radius);
          const glm::vec3 half(at * glm::vec4(axis, 0));
          dbg.wireSphere(centre + half, shape.radius, colour);
          dbg.wireSphere(centre - half, shape.radius, colour);
          dbg.line(centre - half, centre + half, colour);
        }
      }
    }
    if (!lasso) return;
    const glm::vec4 aim{1, 1, 0, 1};
    dbg.wireSphere(lasso->HitPoint(), 0.15f, aim);
    if (lasso->Throwing() && lasso->lassoReceiver) {
      dbg.line(lasso->handTransform->position(), lasso->TargetPosition(), aim);
      dbg.wireSphere(lasso->lassoReceiver->node().position(), lasso->lassoReceiver->radius, {0, 1, 1, 1});
    }
  }

private:
  static glm::vec4 colourOf(const engine::Collider& c) {
    if (c.isTrigger()) return {0, 1, 1, 1};
    switch (c.node().layer()) {
      case Constants::LayersIds::ENEMY_ID: return {1, 0.2f, 0.2f, 1};
      case Constants::LayersIds::DYNAMIC_OBJECT_ID: return {1, 0.6f, 0, 1};
      case Constants::LayersIds::IGNORE_CHARACTERS_ID: return {0.6f, 0.6f, 0.6f, 1};
      case Constants::LayersIds::CHARACTER_ID: return {0.3f, 0.5f, 1, 1};
      default: return {0.2f, 1, 0.3f, 1};
    }
  }
};

const glm::vec4 kGrass{0.55f, 0.78f, 0.45f, 1};
const glm::vec4 kPitWall{0.36f, 0.30f, 0.26f, 1};

}  // namespace

std::optional<SandboxData> loadSandboxData(std::string& error) {
  std::string layersError, heroError, enemyError, animError;
  auto layers = loadPhysicsLayers(dataPath("physics_layers.json"), layersError);
  auto hero = loadCharacterArchetype(dataPath("archetypes/hero.json"), heroError);
  auto enemy = loadEnemyArchetype(dataPath("archetypes/enemy.json"), enemyError);
  engine::AnimationLibrary library;
  auto controller = library.controller(dataPath("animation/enemy.controller.json"), animError);
  if (!layers || !hero || !enemy || !controller) {
    error = layersError + heroError + enemyError + animError;
    if (!error.empty() && error.back() != '\n') error += '\n';
    return std::nullopt;
  }
  return SandboxData{*layers, *hero, *enemy, controller};
}

void buildSandbox(engine::Scene& scene, const SandboxData& data) {
  applyPhysicsLayers(data.layers, scene.engine().system<engine::PhysicsWorld>());

  // Ground 40 x 40 with a 4 x 4 pit to the right of the character's path.
  const glm::vec3 pit(7, 0, -7);
  const float half = 20, pitHalf = 2, depth = 1;
  addStaticBox(scene, "Ground North", {0, -depth / 2, (-half + pit.z - pitHalf) / 2}, {2 * half, depth, half + pit.z - pitHalf}, kGrass);
  addStaticBox(scene, "Ground South", {0, -depth / 2, (pit.z + pitHalf + half) / 2}, {2 * half, depth, half - pit.z - pitHalf}, kGrass);
  addStaticBox(scene, "Ground West", {(-half + pit.x - pitHalf) / 2, -depth / 2, pit.z}, {half + pit.x - pitHalf, depth, 2 * pitHalf}, kGrass);
  addStaticBox(scene, "Ground East", {(pit.x + pitHalf + half) / 2, -depth / 2, pit.z}, {half - pit.x - pitHalf, depth, 2 * pitHalf}, kGrass);
  addStaticBox(scene, "Pit Floor", {pit.x, -6.5f, pit.z}, {2 * pitHalf, 1, 2 * pitHalf}, kPitWall);
  const float wallHeight = 6, wall = 0.2f;
  addStaticBox(scene, "Pit Wall N", {pit.x, -wallHeight / 2, pit.z - pitHalf + wall / 2}, {2 * pitHalf, wallHeight, wall}, kPitWall);
  addStaticBox(scene, "Pit Wall S", {pit.x, -wallHeight / 2, pit.z + pitHalf - wall / 2}, {2 * pitHalf, wallHeight, wall}, kPitWall);
  addStaticBox(scene, "Pit Wall W", {pit.x - pitHalf + wall / 2, -wallHeight / 2, pit.z}, {wall, wallHeight, 2 * pitHalf}, kPitWall);
  addStaticBox(scene, "Pit Wall E", {pit.x + pitHalf - wall / 2, -wallHeight / 2, pit.z}, {wall, wallHeight, 2 * pitHalf}, kPitWall);
  addDestroyer(scene, "Pit", {pit.x, -4, pit.z}, {2 * pitHalf, 2, 2 * pitHalf});

  engine::Node* cam = addCameraAndLight(scene, {0, 11, 8.5f}, {0, 0, -4});

  Character* character = buildCharacter(scene.root(), data.hero, "Character");

  struct Placement {
    const char* name;
    glm::vec3 at;
  };
  const Placement enemies[] = {{"Enemy 1", {-2.5f, 0, -5}}, {"Enemy 2", {1.5f, 0, -7}},  {"Enemy 3", {4.5f, 0, -4}},
                               {"Enemy 4", {-6, 0, -8}},    {"Enemy 5", {0, 0, -11}},    {"Enemy 6", {-5, 0, -2}}};
  for (auto& e : enemies) {
    engine::Node* n = &buildIdleEnemy(scene, nullptr, e.name, data.enemy, data.enemyController)->node();
    n->setPosition(e.at);
    n->lookAt(glm::vec3(0, e.at.y, 0));  // facing the character
  }
  addProp(scene, "Crate 1", PropKind::Crate, {2.5f, 0, -2.5f});
  addProp(scene, "Barrel 1", PropKind::Barrel, {-3.5f, 0, -3.5f});
  addProp(scene, "Crate 2", PropKind::Crate, {5.5f, 0, -9});
  addProp(scene, "Barrel 2", PropKind::Barrel, {-1.5f, 0, -9.5f});

  engine::Node* sandbox = scene.createNode("Sandbox");
  auto* starter = sandbox->addComponent<SandboxStarter>();
  starter->character = character;
  starter->camera = cam->getComponent<engine::Camera>();
  sandbox->addComponent<SandboxOverlay>()->lasso = character->Lasso();
}

}  // namespace Quorral::content
