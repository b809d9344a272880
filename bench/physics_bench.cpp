// Physics step cost: 20 humanoid ragdolls (11 bodies, 10 joints each) falling on a ground and then
// at rest, with 200 ray casts and 50 sphere overlaps a frame, through the engine's PhysicsWorld
// (sync, step, write-back and event dispatch) and as the same scene made of raw Bullet calls.
// The step is timed on its own; queries are timed apart. Each round drops the figures leaning
// another way: how long a pile takes to fall asleep depends on how it happens to land, so the
// steps until every body sleeps are the median over the rounds. Ends with the three summary lines.
//
//   cmake -S . -B build-physics-bench -G Ninja -DQUORRAL_BENCH=ON -DCMAKE_BUILD_TYPE=Release
//   cmake --build build-physics-bench --target physics_bench && build-physics-bench/physics_bench
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/core/core.h"
#include "engine/physics/physics.h"

namespace {

constexpr int kRagdolls = 20;
constexpr int kRays = 200;
constexpr int kOverlaps = 50;
constexpr float kStep = 0.02f;
constexpr int kFallingSteps = 60;   // timed while they fall and tumble
constexpr int kSettleSteps = 1500;  // at most, untimed, until every body sleeps
constexpr int kSettledSteps = 100;  // timed at rest
constexpr int kRounds = 41;          // arrangements of the figures
constexpr int kJointIterations = 20;  // solver passes per joint, as the game's ragdolls use

// One figure, in its own frame (Y up, metres, kilograms); each part's capsule runs along Y.
struct Part {
  glm::vec3 at;
  float radius, length;  // length: end to end including the caps
  float mass;
};
enum Kind { Cone, Hinge };
struct Link {
  int child, parent;
  Kind kind;
  glm::vec3 anchor;  // in the child's frame
  glm::vec3 axis;    // twist axis (cone) or hinge axis, child's frame
  float a, b, c;     // cone: swing1, swing2, twist; hinge: lower, upper (degrees)
};

const Part kParts[] = {
    {{0, 1.00f, 0}, 0.15f, 0.40f, 12},      // 0 pelvis
    {{0, 1.35f, 0}, 0.17f, 0.50f, 20},      // 1 chest
    {{0, 1.75f, 0}, 0.11f, 0.25f, 5},       // 2 head
    {{-0.30f, 1.40f, 0}, 0.05f, 0.30f, 2.5f},  // 3 upper arm left
    {{-0.30f, 1.10f, 0}, 0.045f, 0.28f, 1.5f}, // 4 forearm left
    {{0.30f, 1.40f, 0}, 0.05f, 0.30f, 2.5f},   // 5 upper arm right
    {{0.30f, 1.10f, 0}, 0.045f, 0.28f, 1.5f},  // 6 forearm right
    {{-0.10f, 0.65f, 0}, 0.08f, 0.45f, 8},     // 7 thigh left
    {{-0.10f, 0.22f, 0}, 0.06f, 0.42f, 4},     // 8 shin left
    {{0.10f, 0.65f, 0}, 0.08f, 0.45f, 8},      // 9 thigh right
    {{0.10f, 0.22f, 0}, 0.06f, 0.42f, 4},      // 10 shin right
};
const Link kLinks[] = {
    {1, 0, Cone, {0, -0.175f, 0}, {0, 1, 0}, 30, 30, 20},   // spine
    {2, 1, Cone, {0, -0.2f, 0}, {0, 1, 0}, 40, 40, 30},     // neck
    {3, 1, Cone, {0, 0.15f, 0}, {0, 1, 0}, 70, 70, 30},     // shoulders
    {5, 1, Cone, {0, 0.15f, 0}, {0, 1, 0}, 70, 70, 30},
    {4, 3, Hinge, {0, 0.15f, 0}, {1, 0, 0}, 0, 130, 0},     // elbows
    {6, 5, Hinge, {0, 0.15f, 0}, {1, 0, 0}, 0, 130, 0},
    {7, 0, Cone, {0, 0.215f, 0}, {0, 1, 0}, 60, 40, 20},    // hips
    {9, 0, Cone, {0, 0.215f, 0}, {0, 1, 0}, 60, 40, 20},
    {8, 7, Hinge, {0, 0.215f, 0}, {1, 0, 0}, -130, 0, 0},   // knees
    {10, 9, Hinge, {0, 0.215f, 0}, {1, 0, 0}, -130, 0, 0},
};
constexpr int kPartCount = sizeof(kParts) / sizeof(kParts[0]);

// Where figure i stands and how it leans in an arrangement, so that they fall differently and onto
// each other.
glm::vec3 placeOf(int i) { return {(i % 5) * 1.2f - 2.4f, 0.4f + (i % 3) * 0.5f, (i / 5) * 1.2f - 1.8f}; }
glm::quat leanOf(int i, int arrangement) {
  const float step = 17.0f + 2.0f * static_cast<float>(arrangement);
  return glm::angleAxis(glm::radians(25.0f + static_cast<float>(i) * step), glm::normalize(glm::vec3(1, 0.3f * i, 0.5f)));
}

// The engine's sleep rule, which the raw scene copies: slower than 0.8 m/s for 2 s, and turning
// slower than 2.5 rad/s or than 0.8 m/s at the body's bounding radius.
constexpr float kSleepLinear = 0.8f;
float sleepAngularOf(const btCollisionShape& shape) {
  btVector3 centre;
  btScalar radius = 0;
  shape.getBoundingSphere(centre, radius);
  return std::max(2.5f, kSleepLinear / std::max(radius + centre.length(), 0.01f));
}
// The engine's default material has friction 0.6 and averages the two sides; Bullet multiplies them.
const float kRawFriction = std::sqrt(0.6f);

// The same ray and sphere each frame for both worlds.
struct Probes {
  std::vector<glm::vec3> rayFrom, sphereAt;
  Probes() {
    engine::Random r(7);
    for (int i = 0; i < kRays; ++i) rayFrom.push_back({r.range(-4.0f, 4.0f), 5, r.range(-3.0f, 3.0f)});
    for (int i = 0; i < kOverlaps; ++i) sphereAt.push_back({r.range(-3.0f, 3.0f), 0.5f, r.range(-2.5f, 2.5f)});
  }
};

// A cone or hinge frame: X along the axis (our convention), Y square to it.
btMatrix3x3 basisAlong(const glm::vec3& axis) {
  glm::vec3 x = glm::normalize(axis);
  glm::vec3 y = std::abs(x.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
  y = glm::normalize(y - x * glm::dot(x, y));
  const glm::vec3 z = glm::cross(x, y);
  return btMatrix3x3(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
}

// ---- the engine's scene ----

struct EngineScene {
  engine::Engine engine;
  engine::PhysicsWorld& physics = engine.system<engine::PhysicsWorld>();
  std::vector<engine::RigidBody*> bodies;

  explicit EngineScene(int arrangement) {
    engine::Scene& scene = engine.scene();
    engine::Node* ground = scene.createNode("ground");
    ground->setPosition({0, -0.5f, 0});
    ground->addComponent<engine::BoxCollider>(glm::vec3(40, 1, 40));
    for (int f = 0; f < kRagdolls; ++f) {
      engine::Node* root = scene.createNode("figure");
      root->setPositionAndRotation(placeOf(f), leanOf(f, arrangement));
      std::vector<engine::RigidBody*> parts;
      for (const Part& p : kParts) {
        engine::Node* n = scene.createNode("part", root);
        n->setLocalPosition(p.at);
        n->addComponent<engine::CapsuleCollider>(p.radius, p.length);
        auto* rb = n->addComponent<engine::RigidBody>();
        rb->setMass(p.mass);
        parts.push_back(rb);
      }
      for (const Link& l : kLinks) {
        engine::Node& child = parts[l.child]->node();
        engine::Joint* j;
        if (l.kind == Cone) {
          auto* cone = child.addComponent<engine::ConeTwistJoint>();
          cone->setLimits(l.a, l.b, l.c);
          j = cone;
        } else {
          auto* hinge = child.addComponent<engine::HingeJoint>();
          hinge->setLimits(l.a, l.b);
          j = hinge;
        }
        j->setAnchor(l.anchor);
        j->setAxis(l.axis);
        j->setSecondaryAxis(std::abs(l.axis.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0));
        j->setConnectedBody(parts[l.parent]);
        j->setSolverIterations(kJointIterations);
      }
      bodies.insert(bodies.end(), parts.begin(), parts.end());
    }
    physics.syncFromScene();
  }
  void step() { physics.physicsStep(kStep); }
  int queries(const Probes& probes) {
    int hits = 0;
    engine::RaycastHit hit;
    for (const glm::vec3& from : probes.rayFrom) hits += physics.raycast(from, {0, -1, 0}, 10, engine::kAllLayers, hit);
    for (const glm::vec3& at : probes.sphereAt) hits += static_cast<int>(physics.overlapSphere(at, 0.6f).size());
    return hits;
  }
  bool asleep() const { return physics.stats().awakeBodies == 0; }
};

// ---- the same scene in plain Bullet ----

struct RawScene {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btBoxShape groundShape{btVector3(20, 0.5f, 20)};
  std::vector<std::unique_ptr<btCapsuleShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> statics;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<std::unique_ptr<btTypedConstraint>> joints;

  explicit RawScene(int arrangement) {
    world.setGravity(btVector3(0, -9.81f, 0));
    world.getSolverInfo().m_splitImpulsePenetrationThreshold = 0;  // the engine's: every overlap pushed apart on the side
    auto ground = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &groundShape));
    ground->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    ground->setFriction(kRawFriction);
    world.addRigidBody(ground.get());
    bodies.push_back(std::move(ground));
    for (const Part& p : kParts) shapes.push_back(std::make_unique<btCapsuleShape>(p.radius, p.length - 2 * p.radius));
    for (int f = 0; f < kRagdolls; ++f) {
      const glm::quat lean = leanOf(f, arrangement);
      const btTransform root(btQuaternion(lean.x, lean.y, lean.z, lean.w), btVector3(placeOf(f).x, placeOf(f).y, placeOf(f).z));
      const std::size_t first = bodies.size();
      for (int i = 0; i < kPartCount; ++i) {
        const Part& p = kParts[i];
        btVector3 inertia;
        shapes[i]->calculateLocalInertia(p.mass, inertia);
        auto b = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(p.mass, nullptr, shapes[i].get(), inertia));
        b->setWorldTransform(root * btTransform(btQuaternion::getIdentity(), btVector3(p.at.x, p.at.y, p.at.z)));
        b->setDamping(0, 1.0f - std::pow(1.0f + 0.05f * kStep, -1.0f / kStep));
        b->setSleepingThresholds(kSleepLinear, sleepAngularOf(*shapes[i]));  // the engine's: Bullet's 1 rad/s never lets ragdolls sleep
        b->setFriction(kRawFriction);
        world.addRigidBody(b.get());
        bodies.push_back(std::move(b));
      }
      for (const Link& l : kLinks) {
        btRigidBody& child = *bodies[first + l.child];
        btRigidBody& parent = *bodies[first + l.parent];
        const btTransform frameA(basisAlong(l.axis), btVector3(l.anchor.x, l.anchor.y, l.anchor.z));
        const btTransform frameB = parent.getWorldTransform().inverse() * child.getWorldTransform() * frameA;
        std::unique_ptr<btTypedConstraint> c;
        if (l.kind == Cone) {
          auto cone = std::make_unique<btConeTwistConstraint>(child, parent, frameA, frameB);
          cone->setLimit(glm::radians(l.a), glm::radians(l.b), glm::radians(l.c));
          c = std::move(cone);
        } else {
          const btTransform spin(btMatrix3x3(0, 0, 1, 1, 0, 0, 0, 1, 0));
          auto hinge = std::make_unique<btHingeConstraint>(child, parent, frameA * spin, frameB * spin, false);
          hinge->setLimit(glm::radians(l.a), glm::radians(l.b));
          c = std::move(hinge);
        }
        c->setOverrideNumSolverIterations(kJointIterations);
        world.addConstraint(c.get(), true);
        joints.push_back(std::move(c));
      }
    }
  }
  ~RawScene() {
    for (auto& j : joints) world.removeConstraint(j.get());
    for (auto& b : bodies) world.removeRigidBody(b.get());
  }
  void step() { world.stepSimulation(kStep, 0); }
  int queries(const Probes& probes) {
    int hits = 0;
    for (const glm::vec3& from : probes.rayFrom) {
      const btVector3 a(from.x, from.y, from.z), b(from.x, from.y - 10, from.z);
      btCollisionWorld::ClosestRayResultCallback ray(a, b);
      world.rayTest(a, b, ray);
      hits += ray.hasHit();
    }
    struct Count : btCollisionWorld::ContactResultCallback {
      int n = 0;
      btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper*, int, int, const btCollisionObjectWrapper*,
                               int, int) override {
        ++n;
        return 0;
      }
    };
    btSphereShape sphere(0.6f);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    for (const glm::vec3& at : probes.sphereAt) {
      probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
      Count count;
      world.contactTest(&probe, count);
      hits += count.n;
    }
    return hits;
  }
  bool asleep() const {
    for (const auto& b : bodies)
      if (!b->isStaticObject() && b->isActive()) return false;
    return true;
  }
};

// ---- measuring ----

struct Samples {
  std::vector<double> falling, settled, queries;  // milliseconds
  std::vector<double> asleepAfter;                // steps until every body slept, a round each
};

template <class F>
double millis(F&& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

template <class SceneT>
void measure(Samples& out, int arrangement) {
  static const Probes probes;
  SceneT scene(arrangement);
  for (int i = 0; i < kFallingSteps; ++i) {
    out.falling.push_back(millis([&] { scene.step(); }));
    out.queries.push_back(millis([&] { benchmark::DoNotOptimize(scene.queries(probes)); }));
  }
  int steps = kFallingSteps;
  for (; steps < kFallingSteps + kSettleSteps && !scene.asleep(); ++steps) scene.step();
  out.asleepAfter.push_back(steps);  // kFallingSteps + kSettleSteps: not asleep by then
  for (int i = 0; i < kSettledSteps; ++i) {
    out.settled.push_back(millis([&] { scene.step(); }));
    out.queries.push_back(millis([&] { benchmark::DoNotOptimize(scene.queries(probes)); }));
  }
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2];
}

Samples engineSamples, rawSamples;

template <class SceneT>
void BM_Ragdolls(benchmark::State& state, Samples* out) {
  for (auto _ : state) {
    for (int r = 0; r < kRounds; ++r) measure<SceneT>(*out, r);
  }
  state.counters["falling_ms"] = median(out->falling);
  state.counters["settled_ms"] = median(out->settled);
  state.counters["queries_ms"] = median(out->queries);
  state.counters["asleep_after_steps"] = median(out->asleepAfter);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("ragdolls/engine", BM_Ragdolls<EngineScene>, &engineSamples)->Iterations(1)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("ragdolls/raw_bullet", BM_Ragdolls<RawScene>, &rawSamples)->Iterations(1)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const double ef = median(engineSamples.falling), rf = median(rawSamples.falling);
  const double es = median(engineSamples.settled), rs = median(rawSamples.settled);
  std::printf("physics falling: engine %.3f ms, raw %.3f ms, ratio %.2f\n", ef, rf, rf > 0 ? ef / rf : 0.0);
  std::printf("physics settled: engine %.3f ms, raw %.3f ms, ratio %.2f\n", es, rs, rs > 0 ? es / rs : 0.0);
  const double ea = median(engineSamples.asleepAfter), ra = median(rawSamples.asleepAfter);
  std::printf("ragdolls asleep: engine %.0f steps, raw %.0f steps, ratio %.2f\n", ea, ra, ra > 0 ? ea / ra : 0.0);
  return 0;
}
