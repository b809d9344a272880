// The whole simulated frame of a scene the size of a real level, no drawing: about 3,000 nodes of
// scenery and props (some with static colliders), 40 ragdolls at rest on the ground, 20 bodies kept
// moving in a pen, 30 animated figures, looping tweens and routines. Goal: under 0.5 ms a frame.
// After the table it prints `level-size scene: X ms`, the mean time of one frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/anim/anim.h"
#include "engine/anim/humanoid.h"
#include "engine/anim/ragdoll.h"
#include "bench/mean_line.h"
#include "engine/core/core.h"
#include "engine/physics/physics.h"
#include "engine/tween/tween.h"
#include "game/content/data_folder.h"

namespace {

constexpr int kTargetNodes = 3000;
constexpr int kRagdolls = 40;
constexpr int kMovingBodies = 20;
constexpr int kFigures = 30;
constexpr int kTweens = 150;
constexpr int kRoutines = 40;
constexpr double kFrame = 1.0 / 60;

// Keeps a ball rolling inside the pen: a new push whenever it slows down.
class Roller : public engine::Component {
public:
  void fixedStep() override {
    auto* rb = getComponent<engine::RigidBody>();
    if (glm::length(rb->velocity()) < 1.0f)
      rb->setVelocity({random().range(-4.0f, 4.0f), 0, random().range(-4.0f, 4.0f)});
  }
};

class Ticker : public engine::Component {
public:
  int ticks = 0;
  engine::Routine beat(double seconds) {
    for (;;) {
      ++ticks;
      co_await engine::waitSeconds(seconds);
    }
  }
};

struct Level {
  engine::Engine engine{11};
  engine::AnimationLibrary library;

  Level() {
    engine::Scene& scene = engine.scene();
    engine::Random& rnd = engine.random();
    engine::Problems problems;
    auto enemy = library.controller(Quorral::content::dataPath("animation/enemy.controller.json"), problems);
    if (!enemy) {
      std::fprintf(stderr, "%s\n", problems.text().c_str());
      std::exit(1);
    }
    engine::Node* ground = scene.createNode("Ground");
    ground->setPosition({0, -0.5f, 0});
    ground->addComponent<engine::BoxCollider>(glm::vec3(200, 1, 200));

    // The pen: four walls and the balls that roll in it.
    for (int i = 0; i < 4; ++i) {
      engine::Node* wall = scene.createNode("Wall");
      const float s = i % 2 ? 1.0f : -1.0f;
      wall->setPosition(i < 2 ? glm::vec3(s * 10, 1, 40) : glm::vec3(0, 1, 40 + s * 10));
      wall->addComponent<engine::BoxCollider>(i < 2 ? glm::vec3(0.5f, 2, 20) : glm::vec3(20, 2, 0.5f));
    }
    for (int i = 0; i < kMovingBodies; ++i) {
      engine::Node* ball = scene.createNode("Ball");
      ball->setPosition({rnd.range(-8.0f, 8.0f), 0.3f, 40 + rnd.range(-8.0f, 8.0f)});
      ball->addComponent<engine::SphereCollider>(0.3f);
      ball->addComponent<engine::RigidBody>()->setMass(2);
      ball->addComponent<Roller>();
    }

    // Ragdolls dropped in rows; they settle before the measurement.
    for (int i = 0; i < kRagdolls; ++i) {
      engine::Humanoid h = engine::buildHumanoid(scene, nullptr, "Fallen", engine::HumanoidShape{});
      h.root->setPosition({(i % 10) * 2.5f - 12, 0, -20 - (i / 10) * 3.0f});
      engine::RagdollRig rig = engine::buildRagdoll(h, nullptr, engine::RagdollConfig{});
      rig.ragdoll->setRagdoll(true);
    }
    // Animated figures standing about.
    for (int i = 0; i < kFigures; ++i) {
      engine::Humanoid h = engine::buildHumanoid(scene, nullptr, "Standing", engine::HumanoidShape{});
      h.root->setPosition({(i % 10) * 3.0f - 15, 0, 10 + (i / 10) * 4.0f});
      auto* a = h.root->addComponent<engine::Animator>();
      a->setup(enemy, h.skeleton);
      a->setBool(engine::parameterId("Idle"), false);
      a->setBool(engine::parameterId(i % 2 ? "Running" : "Walking"), true);
      engine::buildRagdoll(h, a, engine::RagdollConfig{});
    }

    // Scenery up to the node count: props of ten nodes, one in five with a static collider, some on
    // tweens, some running routines.
    int props = 0;
    while (static_cast<int>(countNodes(scene.root())) < kTargetNodes) {
      engine::Node* prop = scene.createNode("Prop");
      prop->setPosition({rnd.range(-90.0f, 90.0f), 0, rnd.range(-90.0f, 90.0f)});
      engine::Node* parent = prop;
      for (int k = 0; k < 9; ++k) {
        engine::Node* part = scene.createNode("Part", k % 3 == 0 ? prop : parent);
        part->setLocalPosition({rnd.range(-1.0f, 1.0f), rnd.range(0.0f, 2.0f), rnd.range(-1.0f, 1.0f)});
        parent = part;
      }
      if (props % 5 == 0) prop->addComponent<engine::BoxCollider>(glm::vec3(1.5f));
      if (props < kTweens) engine::tween::move(*parent, parent->position() + glm::vec3(0, 1, 0), rnd.range(0.5f, 2.0f)).setLoops(-1);
      if (props < kRoutines) {
        auto* t = prop->addComponent<Ticker>();
        t->startRoutine(t->beat(0.05 * (props % 4 + 1)));
      }
      ++props;
    }
    for (int i = 0; i < 300; ++i) engine.frame(kFrame);  // the ragdolls come to rest
  }

  static std::size_t countNodes(const engine::Node& n) {
    std::size_t c = 1;
    for (auto& ch : n.children()) c += countNodes(*ch);
    return c;
  }
};

void BM_LevelSizeScene(benchmark::State& state) {
  Level level;
  for (auto _ : state) level.engine.frame(kFrame);
  const auto stats = level.engine.system<engine::PhysicsWorld>().stats();
  state.counters["nodes"] = static_cast<double>(Level::countNodes(level.engine.scene().root()));
  state.counters["bodies"] = stats.bodies;
  state.counters["awake"] = stats.awakeBodies;
  state.counters["tweens"] = static_cast<double>(engine::tween::activeCount(level.engine));
}
BENCHMARK(BM_LevelSizeScene)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::runWithMeanLine(argc, argv, "BM_LevelSizeScene", "level-size scene"); }
