// The render demo: a sunny ground with soft shadows, primitive figures and props, a bending skinned
// limb, a trail on an orbiting ball, looping fireworks and a fountain, and the UI demo layer on top.
// F1 shows the debug shapes. The bench variant scales it up to 30 figures and 300 particles.
#include <cmath>
#include <cstdio>

#include "app/demos.h"
#include "engine/core/core.h"
#include "engine/render/render.h"
#include "engine/ui/ui_demo.h"
#include "game/content/data_folder.h"
#include "game/content/particle_effects.h"

namespace demos {

namespace {

using engine::makeMesh;
using engine::MeshPtr;

const glm::vec4 PALETTE[] = {{1.00f, 0.55f, 0.45f, 1}, {0.45f, 0.75f, 1.00f, 1}, {1.00f, 0.82f, 0.35f, 1},
                             {0.55f, 0.88f, 0.55f, 1}, {0.80f, 0.60f, 1.00f, 1}, {1.00f, 0.65f, 0.80f, 1}};

// Turns its node about +Y.
class Spin : public engine::Component {
public:
  explicit Spin(float degreesPerSecond) : speed_(degreesPerSecond) {}
  void update() override {
    node().setLocalRotation(node().localRotation() *
                            glm::angleAxis(glm::radians(speed_ * time().deltaTime), glm::vec3(0, 1, 0)));
  }

private:
  float speed_;
};

// Circles its node round a centre, bobbing.
class Orbit : public engine::Component {
public:
  Orbit(glm::vec3 centre, float radius, float speed) : centre_(centre), radius_(radius), speed_(speed) {}
  void update() override {
    auto t = static_cast<float>(time().time) * speed_;
    node().setPosition(centre_ + glm::vec3(std::cos(t) * radius_, 0.4f * std::sin(t * 2.3f), std::sin(t) * radius_));
  }

private:
  glm::vec3 centre_;
  float radius_, speed_;
};

// Bends a bone back and forth about X, and draws its figure's bones while the overlay is on.
class Bend : public engine::Component {
public:
  explicit Bend(engine::Node* bone) : bone_(bone) {}
  void update() override {
    if (!bone_) return;
    float a = 50 * std::sin(static_cast<float>(time().time) * 2.0f);
    bone_->setLocalRotation(glm::angleAxis(glm::radians(a), glm::vec3(1, 0, 0)));
    auto& dbg = engine().system<engine::DebugDraw>();
    dbg.line(node().position(), bone_->position(), {1, 0.2f, 0.2f, 1});
    dbg.wireSphere(bone_->position(), 0.2f);
  }

private:
  engine::Ref<engine::Node> bone_;
};

// Shows the debug shapes of every mesh while the overlay is on.
class Outline : public engine::Component {
public:
  void update() override {
    auto& dbg = engine().system<engine::DebugDraw>();
    if (!dbg.enabled()) return;
    for (auto* r : scene().findAll<engine::MeshRenderer>()) {
      const engine::Mesh& m = *r->mesh();
      glm::mat4 w = r->node().worldMatrix();
      dbg.wireCube(w * glm::translate(glm::mat4(1), m.boundsCenter()), m.boundsMax() - m.boundsMin(), {0.2f, 1, 0.4f, 1});
    }
  }
};

struct Meshes {
  MeshPtr ground = makeMesh(engine::planeMesh({200, 200}, 8));
  MeshPtr road = makeMesh(engine::boxMesh({3.2f, 0.02f, 60}));
  MeshPtr body = makeMesh(engine::capsuleMesh(0.32f, 1.2f));
  MeshPtr head = makeMesh(engine::sphereMesh(0.27f));
  MeshPtr crate = makeMesh(engine::boxMesh(glm::vec3(0.9f)));
  MeshPtr barrel = makeMesh(engine::cylinderMesh(0.35f, 0.9f));
  MeshPtr post = makeMesh(engine::cylinderMesh(0.06f, 1.6f, 12));
  MeshPtr ring = makeMesh(engine::ringMesh(0.55f, 0.08f, 40, 12));
  MeshPtr ball = makeMesh(engine::sphereMesh(0.3f));
  MeshPtr limb = makeMesh(engine::skinnedCapsuleMesh(0.22f, 1.8f, 20));
};

engine::MeshRenderer* add(engine::Scene& scene, engine::Node* parent, const char* name, const MeshPtr& mesh,
                          glm::vec3 at, glm::vec4 color) {
  engine::Node* n = scene.createNode(name, parent);
  n->setLocalPosition(at);
  return n->addComponent<engine::MeshRenderer>(mesh, color);
}

void figure(engine::Scene& scene, const Meshes& m, glm::vec3 at, glm::vec4 color, float facing) {
  engine::Node* root = scene.createNode("Figure");
  root->setLocalPosition(at);
  root->setLocalEulerDegrees({0, facing, 0});
  add(scene, root, "Body", m.body, {0, 0.6f, 0}, color)->material().smoothness = 0.45f;
  add(scene, root, "Head", m.head, {0, 1.45f, 0}, {1.0f, 0.86f, 0.74f, 1});
}

void world(engine::Scene& scene, const Meshes& m) {
  engine::Node* camNode = scene.createNode("Camera");
  camNode->setPosition({0, 9.5f, 9.5f});
  camNode->lookAt({0, 0.5f, -2.2f});
  camNode->addComponent<engine::Camera>()->fieldOfView = 58;

  engine::Node* sun = scene.createNode("Sun");
  sun->setLocalEulerDegrees({-55, -35, 0});
  sun->addComponent<engine::DirectionalLight>();
  auto* env = scene.createNode("Environment")->addComponent<engine::Environment>();
  env->fogStart = 14;
  env->fogEnd = 60;

  // Flat ground casts nothing: leaving it out of the shadow map saves filling the whole map.
  for (auto* flat : {add(scene, nullptr, "Ground", m.ground, {0, 0, 0}, {0.62f, 0.86f, 0.56f, 1}),
                     add(scene, nullptr, "Road", m.road, {0, 0.01f, -15}, {0.98f, 0.9f, 0.74f, 1})}) {
    flat->material().smoothness = 0.08f;
    flat->castShadows = false;
  }
  scene.createNode("Outline")->addComponent<Outline>();
}

void props(engine::Scene& scene, const Meshes& m) {
  add(scene, nullptr, "Crate", m.crate, {-2.6f, 0.45f, 1.6f}, {0.95f, 0.72f, 0.45f, 1});
  add(scene, nullptr, "Crate", m.crate, {-2.5f, 1.35f, 1.5f}, {0.98f, 0.78f, 0.5f, 1})->node().setLocalEulerDegrees({0, 25, 0});
  add(scene, nullptr, "Barrel", m.barrel, {2.6f, 0.45f, 1.8f}, {0.5f, 0.7f, 0.95f, 1})->material().smoothness = 0.7f;
  add(scene, nullptr, "Post", m.post, {0, 0.8f, -8}, {0.95f, 0.95f, 0.97f, 1});
  auto* ring = add(scene, nullptr, "Target", m.ring, {0, 2.1f, -8}, {1, 0.4f, 0.4f, 1});
  ring->node().setLocalEulerDegrees({90, 0, 0});
  ring->material().smoothness = 0.8f;
  ring->node().addComponent<Spin>(40.0f);

  // A two-bone limb bending at its middle bone.
  engine::Node* limb = scene.createNode("Limb");
  limb->setLocalPosition({2.9f, 0, -0.2f});
  engine::Node* lower = scene.createNode("Lower", limb);
  engine::Node* upper = scene.createNode("Upper", lower);
  upper->setLocalPosition({0, 0.9f, 0});
  auto* skin = limb->addComponent<engine::SkinnedMeshRenderer>(m.limb, glm::vec4(0.6f, 0.55f, 1.0f, 1));
  skin->setBones({lower, upper});
  skin->material().smoothness = 0.5f;
  limb->addComponent<Bend>(upper);

  // A ball on a loop, trailing a ribbon.
  auto* ball = add(scene, nullptr, "Ball", m.ball, {0, 1.2f, -1}, {1, 0.9f, 0.4f, 1});
  ball->material().emission = 0.35f;
  ball->node().addComponent<Orbit>(glm::vec3(0, 2.4f, -3.5f), 2.6f, 1.6f);
  auto* trail = ball->node().addComponent<engine::TrailRenderer>();
  trail->time = 0.8f;
  trail->startWidth = 0.55f;
  trail->startColor = {1, 0.8f, 0.3f, 1};
  trail->endColor = {1, 0.35f, 0.6f, 0};
}

void effects(engine::Scene& scene, int extraParticles) {
  engine::Problems problems;
  auto shipped = Quorral::content::loadParticleEffects(Quorral::content::dataPath("effects"), problems);
  if (!shipped) {
    std::fprintf(stderr, "demo render: %s\n", problems.text().c_str());
    return;
  }
  engine::Node* fireworks = scene.createNode("Fireworks");
  fireworks->setLocalPosition({-0.5f, 6.0f, -10});
  fireworks->addComponent<engine::ParticleSystem>(shipped->fireworks)->settings.playOnStart = true;  // at once
  engine::Node* fountain = scene.createNode("Fountain");
  fountain->setLocalPosition({0.4f, 0.1f, 2.2f});
  auto* f = fountain->addComponent<engine::ParticleSystem>(shipped->sparkles);
  f->settings.rate += static_cast<float>(extraParticles);
  f->settings.maxParticles += extraParticles * 2;
}

void build(engine::Scene& scene, int figures, int extraParticles) {
  Meshes m;
  world(scene, m);
  for (int i = 0; i < figures; ++i) {
    int row = i / 4, col = i % 4;
    float x = -2.4f + 1.6f * static_cast<float>(col) + (row % 2 ? 0.8f : 0.0f);
    float z = -1.5f - 1.9f * static_cast<float>(row) + (col % 2 ? 0.4f : 0.0f);
    figure(scene, m, {x, 0, z}, PALETTE[i % 6], static_cast<float>(i * 47));
  }
  props(scene, m);
  effects(scene, extraParticles);
}

}  // namespace

void buildRender(engine::Scene& scene) {
  build(scene, 12, 0);
  engine::buildUiDemo(scene.root());
}

void buildRenderBench(engine::Scene& scene) {
  build(scene, 30, 180);
  engine::buildUiDemo(scene.root());
}

}  // namespace demos
