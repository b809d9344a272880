#include "game/content/sandbox.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/anim/animation_data.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "game/content/character_template.h"
#include "game/content/collider_overlay.h"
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
    drawColliders(scene(), dbg);
    if (lasso) drawLassoAim(*lasso, dbg);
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
