// The frame of the busiest stop the hazards make: a level built from a description with the hero, 6
// gunners and a boss firing, 6 walkers on their routes, 6 chasers closing in, 12 bombs (a chain of
// four goes off two seconds in) among 6 idle enemies, and the helicopter flying its route; no drawing.
// Each iteration is one frame of the first five seconds of the fight; the level is built anew every
// five seconds, outside the timing. Goal: under 2 ms a frame. Prints `hazards frame: X ms`.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "bench/mean_line.h"
#include "engine/anim/animation_data.h"
#include "engine/core/core.h"
#include "engine/physics/physics.h"
#include "engine/store/store.h"
#include "game/base/progress_store.h"
#include "game/content/data_folder.h"
#include "game/content/level/level_template.h"
#include "game/content/physics_layers.h"
#include "game/enemies/bomb.h"
#include "game/enemies/bullet.h"
#include "game/enemies/helicopter_action.h"
#include "game/player/character.h"

namespace {

using namespace Quorral;
using namespace Quorral::content;

constexpr double kFrame = 1.0 / 60;
constexpr int kFightFrames = 300;
constexpr int kBombsAt = 120;

template <class T>
T need(std::optional<T> a, const engine::Problems& problems) {
  if (!a) {
    std::fprintf(stderr, "%s\n", problems.text().c_str());
    std::exit(1);
  }
  return *a;
}

template <class T>
T need(std::optional<T> (*loader)(const std::string&, engine::Problems&), const char* file) {
  engine::Problems problems;
  return need(loader(dataPath(std::string("archetypes/") + file), problems), problems);
}

std::shared_ptr<const LevelDescription> busiestStop() {
  LevelDescription d;
  d.name = "busiest stop";
  engine::Problems problems;
  engine::AnimationLibrary library;
  d.enemyController = library.controller(dataPath("animation/enemy.controller.json"), problems);
  const auto layers = need(loadPhysicsLayers(dataPath("physics_layers.json"), problems), problems);
  d.character.tuning =
      need(loadCharacterArchetype(dataPath("archetypes/hero.json"), layers, library, problems), problems);
  SceneryDescription ground;
  ground.name = "Ground";
  ground.position = {0, -0.5f, -10};
  ground.size = {40, 1, 40};
  d.scenery = {ground};
  const auto walker = need(loadMoverArchetype, "walker.json"), chaser = need(loadMoverArchetype, "chaser.json");
  const auto gunner = need(loadGunnerArchetype, "gunner.json"), boss = need(loadGunnerArchetype, "boss.json");
  const auto bullet = need(loadBulletArchetype, "bullet.json");
  const auto bomb = need(loadBombArchetype, "bomb.json");
  const auto plain = need(loadEnemyArchetype, "enemy.json");
  for (int i = 0; i < 6; ++i) {
    const float x = -7.5f + 3 * static_cast<float>(i);
    GunnerDescription g;
    g.name = "Gunner " + std::to_string(i + 1);
    g.tuning = gunner;
    g.bulletTuning = bullet;
    g.position = {x, 0, -12};
    d.gunners.push_back(g);
    WalkerDescription w;
    w.name = "Walker " + std::to_string(i + 1);
    w.tuning = walker;
    for (glm::vec3 p : {glm::vec3(x, 0, -9), glm::vec3(x + 1.5f, 0, -6), glm::vec3(x, 0, -3), glm::vec3(x, 0, -9)}) {
      WaypointDescription point;
      point.position = p;
      point.movementType = MovementType::Walking;
      w.path.push_back(point);
    }
    d.walkers.push_back(w);
    ChaserDescription c;
    c.name = "Chaser " + std::to_string(i + 1);
    c.tuning = chaser;
    c.position = {x, 0, -18};
    d.chasers.push_back(c);
    IdleEnemyDescription e;
    e.name = "Enemy " + std::to_string(i + 1);
    e.tuning = plain;
    e.position = {x + 1.2f, 0, -15};
    d.enemies.push_back(e);
  }
  GunnerDescription b;
  b.name = "Boss";
  b.tuning = boss;
  b.bulletTuning = bullet;
  b.position = {0, 0, -20};
  d.bosses = {b};
  for (int i = 0; i < 12; ++i) {
    BombDescription bb;
    bb.name = "Bomb " + std::to_string(i + 1);
    bb.tuning = bomb;
    bb.position = {-8.0f + 1.45f * static_cast<float>(i), 0, -15.5f};
    d.bombs.push_back(bb);
  }
  HelicopterDescription h;
  h.name = "Helicopter";
  h.tuning = need(loadHelicopterArchetype, "helicopter.json");
  h.position = {-20, 10, -15};
  h.route = {{{-6, 7, -14}, 90}, {{6, 7, -14}, 90}, {{6, 7, -20}, -90}, {{-6, 7, -14}, 90}};
  d.helicopters = {h};
  WaypointDescription start, end;
  start.name = "Start";
  end.name = "End";
  end.position = {0, 0, -30};
  d.waypoints = {start, end};
  return std::make_shared<const LevelDescription>(d);
}

struct Fight {
  engine::Store store;
  std::unique_ptr<engine::Engine> engine;
  std::optional<ProgressStore> bound;
  engine::NodeTemplate level = levelTemplate(busiestStop());
  int frame = 0;

  void begin() {
    bound.reset();
    engine.reset();
    engine = std::make_unique<engine::Engine>(11);
    bound.emplace(*engine, store);
    engine::Problems problems;
    if (auto layers = loadPhysicsLayers(dataPath("physics_layers.json"), problems))
      applyPhysicsLayers(*layers, engine->system<engine::PhysicsWorld>());
    engine::Node* root = level.instantiate(engine->scene());
    engine->frame(kFrame);
    auto* hero = root->getComponentInChildren<Character>();
    for (auto* e : root->getComponentsInChildren<Enemy>()) e->Setup(hero->TargetForEnemies());
    for (auto* h : root->getComponentsInChildren<HelicopterAction>()) h->Enable();
    frame = 0;
  }
  void step() {
    if (++frame == kBombsAt)
      if (auto bombs = engine->scene().findAll<Bomb>(); !bombs.empty()) bombs.front()->Activate();
    engine->frame(kFrame);
  }
};

void BM_HazardsFrame(benchmark::State& state) {
  Fight fight;
  fight.begin();
  std::size_t bullets = 0, frames = 0;
  for (auto _ : state) {
    if (fight.frame >= kFightFrames) {
      state.PauseTiming();
      fight.begin();
      state.ResumeTiming();
    }
    fight.step();
    if (fight.frame % 30 == 0) {  // a sample now and then, so the count costs the frame little
      bullets += fight.engine->scene().findAll<Bullet>().size();
      ++frames;
    }
  }
  if (frames) state.counters["bullets"] = static_cast<double>(bullets) / static_cast<double>(frames);
  state.counters["bodies"] = fight.engine->system<engine::PhysicsWorld>().stats().bodies;
}
BENCHMARK(BM_HazardsFrame)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace

int main(int argc, char** argv) { return bench::runWithMeanLine(argc, argv, "BM_HazardsFrame", "hazards frame"); }
