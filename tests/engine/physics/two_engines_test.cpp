// Two engines in one process: each scene steps with its own physics world, tweens, routines and
// random source, and neither sees or disturbs the other.
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/physics/world_record.h"
#include "engine/tween/tween.h"
#include "tests/engine/physics/physics_support.h"

namespace {

using physics_test::Listener;

// A ball dropped on a slab, a node on a tween, a routine that counts its waits and draws from the
// engine's random source.
struct World {
  engine::Engine engine;
  engine::Node* slider = nullptr;
  engine::RigidBody* ball = nullptr;
  Listener* heard = nullptr;
  struct Counter : engine::Component {
    int ticks = 0;
    std::vector<std::uint64_t> draws;
    engine::Routine count() {
      for (;;) {
        co_await engine::waitSeconds(0.1);
        ++ticks;
        draws.push_back(random().next());
      }
    }
  };
  Counter* counter = nullptr;

  explicit World(std::uint64_t seed, float dropHeight) : engine(seed) {
    engine::Scene& scene = engine.scene();
    engine::Node* ground = scene.createNode("ground");
    ground->setPosition({0, -0.5f, 0});
    ground->addComponent<engine::BoxCollider>(glm::vec3(40, 1, 40));
    engine::Node* b = scene.createNode("ball");
    b->setPosition({0, dropHeight, 0});
    b->addComponent<engine::SphereCollider>(0.25f);
    ball = b->addComponent<engine::RigidBody>();
    heard = b->addComponent<Listener>();
    slider = scene.createNode("slider");
    engine::tween::move(*slider, glm::vec3(dropHeight, 0, 0), 1.0f);
    counter = slider->addComponent<Counter>();
    counter->startRoutine(counter->count());
  }
};

struct Sample {
  float ballY, sliderX;
  std::size_t contacts;
  int ticks;
  bool operator==(const Sample&) const = default;
};

Sample sample(const World& w) {
  return {w.ball->node().position().y, w.slider->position().x, w.heard->contacts.size(), w.counter->ticks};
}

std::vector<Sample> runAlone(std::uint64_t seed, float dropHeight, int frames) {
  World w(seed, dropHeight);
  std::vector<Sample> out;
  for (int i = 0; i < frames; ++i) {
    w.engine.frame(1.0 / 60);
    out.push_back(sample(w));
  }
  return out;
}

TEST(TwoEngines, TwoScenesSteppedSideBySideBehaveAsEachDoesAlone) {
  constexpr int kFrames = 120;
  const auto aloneA = runAlone(1, 2.0f, kFrames);
  const auto aloneB = runAlone(2, 4.0f, kFrames);

  auto a = std::make_unique<World>(1, 2.0f);
  auto b = std::make_unique<World>(2, 4.0f);
  std::vector<Sample> sideA, sideB;
  for (int i = 0; i < kFrames; ++i) {
    a->engine.frame(1.0 / 60);
    b->engine.frame(1.0 / 60);
    sideA.push_back(sample(*a));
    sideB.push_back(sample(*b));
  }
  EXPECT_EQ(sideA, aloneA);
  EXPECT_EQ(sideB, aloneB);
  EXPECT_EQ(a->heard->contacts.size(), 1u) << "each ball lands once, on its own ground";
  EXPECT_EQ(b->heard->contacts.size(), 1u);
  EXPECT_NE(a->counter->draws, b->counter->draws) << "each engine draws from its own seed";

  // One engine going away leaves the other running.
  a.reset();
  for (int i = 0; i < 30; ++i) b->engine.frame(1.0 / 60);
  EXPECT_NEAR(b->ball->node().position().y, 0.25f, 0.02f);
}

TEST(TwoEngines, AHandleOfOneEnginesTweenNeverReachesTheOthers) {
  World a(1, 2.0f), b(1, 2.0f);
  engine::Tween inA = engine::tween::move(*a.slider, glm::vec3(0, 9, 0), 1.0f);
  engine::Sequence inB = engine::tween::sequence(b.engine);
  inB.append(inA);  // another engine's tween: ignored
  inA.kill();
  EXPECT_FALSE(inA.active());
  EXPECT_EQ(engine::tween::activeCount(b.engine), 2u) << "b's move and its sequence";
  engine::tween::killAll(a.engine);
  EXPECT_EQ(engine::tween::activeCount(a.engine), 0u);
  EXPECT_EQ(engine::tween::activeCount(b.engine), 2u);
}

bool foreignContactCallback(btManifoldPoint&, const btCollisionObjectWrapper*, int, int, const btCollisionObjectWrapper*,
                            int, int) {
  return true;
}
bool foreignPairCallback(const btCollisionShape*, const btCollisionShape*) { return true; }

TEST(TwoEngines, BulletsProcessWideCallbacksAreRestoredAfterEveryStepAndQuery) {
  gContactAddedCallback = foreignContactCallback;
  gCompoundChildShapePairCallback = foreignPairCallback;
  {
    World w(1, 0.3f);
    for (int i = 0; i < 10; ++i) w.engine.frame(1.0 / 60);
    engine::RaycastHit hit;
    EXPECT_TRUE(w.engine.system<engine::PhysicsWorld>().raycast({0, 5, 0}, {0, -1, 0}, 10, engine::kAllLayers, hit));
    EXPECT_FALSE(w.engine.system<engine::PhysicsWorld>().overlapSphere({0, 0, 0}, 1).empty());
    EXPECT_EQ(w.heard->contacts.size(), 1u) << "the world's own callbacks ran during its step";
    EXPECT_EQ(gContactAddedCallback, &foreignContactCallback);
    EXPECT_EQ(gCompoundChildShapePairCallback, &foreignPairCallback);
  }
  gContactAddedCallback = nullptr;
  gCompoundChildShapePairCallback = nullptr;
}

// Worlds on two threads: one step begins, a second begins, the first ends while the second runs on.
// The second keeps our callbacks to its end, and only then does the foreign one come back.
TEST(TwoEngines, BulletsCallbacksStayOursUntilTheLastOfOverlappingStepsEnds) {
  gContactAddedCallback = foreignContactCallback;
  auto first = std::make_unique<engine::BulletCallbacks>();
  auto second = std::make_unique<engine::BulletCallbacks>();
  first.reset();
  EXPECT_NE(gContactAddedCallback, &foreignContactCallback) << "the second step still runs";
  EXPECT_NE(gContactAddedCallback, nullptr);
  second.reset();
  EXPECT_EQ(gContactAddedCallback, &foreignContactCallback);
  gContactAddedCallback = nullptr;
}

}  // namespace
