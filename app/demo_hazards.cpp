// The hazards demo: every fighting kind at one stop around the hero, armed at once. The walker patrols
// its route, the chaser closes in, the gunner warns and fires, the boss takes a hit at 0.8 s, a chain
// of three bombs goes off under two enemies at 1.5 s, and the helicopter sweeps its route overhead.
// Screenshots at set moments show each in action (docs/screenshots/hazards_*.png).
#include "app/demos.h"
#include "engine/anim/animation_data.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "game/content/character_template.h"
#include "game/content/data_folder.h"
#include "game/content/enemy_template.h"
#include "game/content/hazard_template.h"
#include "game/content/physics_layers.h"
#include "game/content/scenery.h"
#include "game/path/waypoint.h"
#include "game/player/character.h"

namespace demos {

using namespace Quorral;
using namespace Quorral::content;

namespace {

// Arms everything in its first frame and keeps the timeline of the demo.
class HazardDirector : public engine::Component {
public:
  engine::Ref<Character> character;
  std::vector<engine::Ref<Enemy>> armed;
  engine::Ref<BossStaticEnemy> boss;
  engine::Ref<Bomb> firstBomb;
  engine::Ref<HelicopterAction> helicopter;

  void start() override {
    character->Setup(engine::Camera::main(scene()));
    character->Enable(true);
    for (auto& e : armed)
      if (e) e->Setup(character->TargetForEnemies());
    if (helicopter) helicopter->Enable();
  }
  void update() override {
    const double t = time().time;
    if (!bossHit && t >= 0.8 && boss) {
      bossHit = true;
      boss->Kill();
    }
    if (!bombed && t >= 1.5 && firstBomb) {
      bombed = true;
      firstBomb->Activate();
    }
  }

private:
  bool bossHit = false, bombed = false;
};

template <class T>
T load(std::optional<T> (*loader)(const std::string&, engine::Problems&), const char* file,
       engine::Problems& problems) {
  return loader(dataPath(std::string("archetypes/") + file), problems).value_or(T{});
}

void face(engine::Node& n, const glm::vec3& at, const glm::vec3& toward) {
  n.setPosition(at);
  n.lookAt(glm::vec3(toward.x, at.y, toward.z));
}

}  // namespace

void buildHazards(engine::Scene& scene) {
  engine::Problems problems;
  auto layers = loadPhysicsLayers(dataPath("physics_layers.json"), problems);
  if (layers) applyPhysicsLayers(*layers, scene.engine().system<engine::PhysicsWorld>());
  engine::AnimationLibrary library;
  auto controller = library.controller(dataPath("animation/enemy.controller.json"), problems);
  auto hero =
      layers ? loadCharacterArchetype(dataPath("archetypes/hero.json"), *layers, library, problems) : std::nullopt;
  const auto walker = load(loadMoverArchetype, "walker.json", problems);
  const auto chaser = load(loadMoverArchetype, "chaser.json", problems);
  const auto gunner = load(loadGunnerArchetype, "gunner.json", problems);
  const auto boss = load(loadGunnerArchetype, "boss.json", problems);
  const auto bullet = load(loadBulletArchetype, "bullet.json", problems);
  const auto bomb = load(loadBombArchetype, "bomb.json", problems);
  const auto heli = load(loadHelicopterArchetype, "helicopter.json", problems);
  const auto plain = load(loadEnemyArchetype, "enemy.json", problems);
  const auto effects = loadParticleEffects(dataPath("effects"), problems).value_or(ParticleEffects{});
  if (problems.any()) std::fprintf(stderr, "quorral: %s\n", problems.text().c_str());

  addStaticBox(scene, "Ground", {0, -0.5f, -6}, {40, 1, 40}, {0.55f, 0.78f, 0.45f, 1});
  addStaticBox(scene, "Wall", {-6.5f, 1, -9}, {1, 2, 6}, {0.7f, 0.64f, 0.55f, 1});
  addCameraAndLight(scene, {0, 10.5f, 8}, {0, 0, -5});
  Character* character = buildCharacter(scene.root(), hero.value_or(CharacterArchetype{}), "Character");
  const glm::vec3 hero0(0);

  auto* director = scene.createNode("Hazards")->addComponent<HazardDirector>();
  director->character = character;

  StaticEnemy* g = buildStaticEnemy(scene, nullptr, "Gunner", gunner, bullet, effects, controller);
  face(g->node(), {-3.5f, 0, -7}, hero0);
  BossStaticEnemy* b = buildBossStaticEnemy(scene, nullptr, "Boss", boss, bullet, effects, controller);
  face(b->node(), {2.5f, 0, -11}, hero0);
  director->boss = b;

  MovingEnemy* w = buildMovingEnemy(scene, nullptr, "Walker", walker, controller);
  const glm::vec3 route[] = {{4.5f, 0, -4}, {4.5f, 0, -8}, {1.5f, 0, -8}, {4.5f, 0, -4}};
  for (const glm::vec3& p : route) {
    auto* wp = scene.createNode("Walker Route")->addComponent<Waypoint>();
    wp->node().setPosition(p);
    wp->movementType = MovementType::Walking;
    w->waypoints.emplace_back(wp);
  }
  face(w->node(), route[0], route[1]);
  TargetingMovingEnemy* c = buildTargetingMovingEnemy(scene, nullptr, "Chaser", chaser, controller);
  face(c->node(), {-5, 0, -13}, hero0);
  director->armed = {g, b, w, c};

  // A tight cluster, each bomb within the next one's reach, two enemies standing among them.
  const glm::vec3 bombs[] = {{-1.2f, 0, -4.5f}, {0.6f, 0, -5.2f}, {-0.4f, 0, -6.6f}};
  for (int i = 0; i < 3; ++i) {
    Bomb* bb = buildBomb(scene, nullptr, "Bomb " + std::to_string(i + 1), bomb, effects);
    bb->node().setPosition(bombs[i]);
    if (i == 0) director->firstBomb = bb;
  }
  face(buildIdleEnemy(scene, nullptr, "Enemy 1", plain, controller)->node(), {-1.6f, 0, -6}, hero0);
  face(buildIdleEnemy(scene, nullptr, "Enemy 2", plain, controller)->node(), {1.6f, 0, -6.4f}, hero0);

  HelicopterAction* h = buildHelicopter(scene, nullptr, "Helicopter", heli);
  h->node().setPosition({-14, 9, -14});
  const glm::vec3 sky[] = {{-5, 7, -12}, {5, 7, -12}, {5, 7.5f, -17}, {-5, 7, -12}};
  for (const glm::vec3& p : sky) {
    engine::Node* n = scene.createNode("Helicopter Route");
    n->setPosition(p);
    n->lookAt(glm::vec3(0, p.y, 0));
    h->waypoints.emplace_back(n);
  }
  director->helicopter = h;
}

}  // namespace demos
