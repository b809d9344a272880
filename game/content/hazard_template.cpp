#include "game/content/hazard_template.h"

#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "game/base/constants.h"
#include "game/enemies/bullet.h"

namespace Quorral::content {

namespace {

engine::MeshRenderer* mesh(engine::Node& n, engine::MeshData data, const glm::vec4& colour, float emission = 0) {
  auto* r = n.addComponent<engine::MeshRenderer>(engine::makeMesh(std::move(data)), colour);
  r->material().emission = emission;
  return r;
}

engine::Node* part(engine::Node& parent, const char* name, engine::MeshData data, const glm::vec4& colour,
                   const glm::vec3& at, float emission = 0) {
  engine::Node* n = parent.scene().createNode(name, &parent);
  n->setLocalPosition(at);
  mesh(*n, std::move(data), colour, emission);
  return n;
}

// One effect of the explosion, waiting until the bomb plays it.
engine::ParticleSystem* effect(engine::Node& container, const char* name, engine::ParticleSettings s) {
  engine::Node* n = container.scene().createNode(name, &container);
  s.playOnStart = false;
  s.looping = false;
  return n->addComponent<engine::ParticleSystem>(std::move(s));
}

// Spins its node about local Y: the rotors.
class Spinner : public engine::Component {
public:
  float degreesPerSecond = 0;
  void update() override {
    node().setLocalRotation(node().localRotation() *
                            glm::angleAxis(glm::radians(degreesPerSecond * time().deltaTime), glm::vec3(0, 1, 0)));
  }
};

}  // namespace

engine::NodeTemplate bulletTemplate(const BulletArchetype& a) {
  return {"Bullet", [a](engine::Node& root) {
            root.setLayer(Constants::LayersIds::BULLET_ID);
            auto* body = root.addComponent<engine::RigidBody>();
            body->setMass(a.mass);
            body->setCollisionDetection(engine::CollisionDetection::Continuous);
            auto* collider = root.addComponent<engine::SphereCollider>(a.radius);
            engine::PhysicsMaterial flying;
            flying.bounciness = a.bounciness;
            flying.bounceCombine = engine::MaterialCombine::Maximum;
            collider->setMaterial(flying);
            // A slug along the flight (the bullet faces its target when launched), larger than its
            // collider so that it shows at phone size.
            engine::Node* slug = part(root, "Slug", engine::capsuleMesh(a.radius * 1.3f * a.slugScale, a.radius * 5 * a.slugScale, 10), a.colour, {}, 0.9f);
            slug->setLocalEulerDegrees({90, 0, 0});
            slug->getComponent<engine::MeshRenderer>()->castShadows = false;
            auto* trail = root.addComponent<engine::TrailRenderer>();
            trail->time = a.tracerSeconds;
            trail->startWidth = a.radius * 2.2f * a.slugScale;
            trail->startColor = {a.colour.r, a.colour.g, a.colour.b, 0.85f};
            trail->endColor = {1, 1, 1, 0};
            trail->minVertexDistance = 0.05f;
            auto* bullet = root.addComponent<Bullet>();
            bullet->allowableCollisionsCount = a.allowableCollisionsCount;
            bullet->rigidbody = body;
            bullet->collider = collider;
            bullet->afterCollisionMaterial.bounciness = a.afterCollisionBounciness;
            bullet->afterCollisionMaterial.dynamicFriction = bullet->afterCollisionMaterial.staticFriction =
                a.afterCollisionFriction;
            bullet->reboundLayers = a.reboundLayers;
            bullet->stuckLayers = a.stuckLayers;
          }};
}

Bomb* buildBomb(engine::Scene& scene, engine::Node* parent, const std::string& name, const BombArchetype& a,
                const ParticleEffects& effects) {
  engine::Node* root = scene.createNode(name, parent);
  auto* body = root->addComponent<engine::RigidBody>();
  body->setMass(a.mass);
  const float r = a.radius;
  root->addComponent<engine::SphereCollider>(r, glm::vec3(0, r, 0));
  // Black iron, a brass cap, a fuse and its spark: the shape every player knows.
  part(*root, "Shell", engine::sphereMesh(r, 20, 14), {0.1f, 0.1f, 0.12f, 1}, {0, r, 0})->getComponent<engine::MeshRenderer>()->material().smoothness = 0.8f;
  part(*root, "Cap", engine::cylinderMesh(r * 0.32f, r * 0.25f, 12), {0.75f, 0.6f, 0.25f, 1}, {0, r * 1.98f, 0});
  engine::Node* fuse = part(*root, "Fuse", engine::cylinderMesh(r * 0.07f, r * 0.5f, 6), {0.85f, 0.8f, 0.65f, 1}, {r * 0.1f, r * 2.3f, 0});
  fuse->setLocalEulerDegrees({0, 0, -20});
  engine::Node* spark = scene.createNode("Spark", root);
  spark->setLocalPosition({r * 0.2f, r * 2.55f, 0});
  spark->addComponent<engine::ParticleSystem>(effects.bombFuse);

  engine::Node* container = scene.createNode("Explosion", root);
  container->setLocalPosition({0, r, 0});
  engine::ParticleSettings flash = effects.bombFlash;
  flash.size *= a.explodeRange;
  auto* main = effect(*container, "Flash", flash);
  engine::ParticleSettings ring = effects.bombShockRing;
  ring.speed *= a.explodeRange;
  effect(*container, "Shock Ring", ring);
  effect(*container, "Fireball", effects.bombFireball);
  effect(*container, "Smoke", effects.bombSmoke);
  effect(*container, "Debris", effects.bombDebris);
  // The blast's mark on the ground, shown once the bomb goes off (inactive until then).
  engine::Node* scorch = part(*container, "Scorch", engine::cylinderMesh(a.explodeRange * 0.3f, 0.02f, 11),
                              {0.1f, 0.08f, 0.06f, 0.5f}, {0, -r + 0.012f, 0});
  scorch->getComponent<engine::MeshRenderer>()->castShadows = false;
  scorch->setActive(false);

  auto* bomb = root->addComponent<Bomb>();
  bomb->damageLayerMask = a.damageLayerMask;
  bomb->explodeRange = a.explodeRange;
  bomb->explodeForce = a.explodeForce;
  bomb->particleSystem = main;
  bomb->particleSystemContainer = container;
  return bomb;
}

HelicopterAction* buildHelicopter(engine::Scene& scene, engine::Node* parent, const std::string& name,
                                  const HelicopterArchetype& a) {
  engine::Node* root = scene.createNode(name, parent);
  // The body faces -Z like every figure: cabin ahead, tail boom behind.
  const glm::vec4 glass{0.55f, 0.8f, 0.95f, 1}, dark{0.12f, 0.12f, 0.14f, 1};
  part(*root, "Cabin", engine::sphereMesh(1.1f, 20, 12), a.colour, {0, 0, 0})->setLocalScale({1.0f, 0.85f, 1.35f});
  part(*root, "Window", engine::sphereMesh(0.75f, 16, 10), glass, {0, 0.2f, -0.85f}, 0.2f)->setLocalScale({1.1f, 0.8f, 0.7f});
  engine::Node* boom = part(*root, "Tail Boom", engine::cylinderMesh(0.22f, 3.2f, 10), a.colour, {0, 0.2f, 2.6f});
  boom->setLocalEulerDegrees({90, 0, 0});
  part(*root, "Fin", engine::boxMesh({0.1f, 0.9f, 0.5f}), a.colour, {0, 0.6f, 4.1f});
  for (float side : {-1.0f, 1.0f}) part(*root, "Skid", engine::boxMesh({0.1f, 0.08f, 2.4f}), dark, {side * 0.75f, -1.05f, 0});
  part(*root, "Mast", engine::cylinderMesh(0.1f, 0.45f, 8), dark, {0, 1.05f, 0});
  engine::Node* rotor = scene.createNode("Main Rotor", root);
  rotor->setLocalPosition({0, 1.3f, 0});
  for (float turn : {0.0f, 90.0f}) {
    engine::Node* blade = part(*rotor, "Blade", engine::boxMesh({6.0f, 0.05f, 0.28f}), dark, {});
    blade->setLocalEulerDegrees({0, turn, 0});
  }
  rotor->addComponent<Spinner>()->degreesPerSecond = a.rotorSpeed;
  engine::Node* tailRotor = scene.createNode("Tail Rotor", root);
  tailRotor->setLocalPosition({0.2f, 0.7f, 4.1f});
  tailRotor->setLocalEulerDegrees({0, 0, 90});
  part(*tailRotor, "Blade", engine::boxMesh({1.3f, 0.04f, 0.14f}), dark, {});
  tailRotor->addComponent<Spinner>()->degreesPerSecond = a.rotorSpeed * 1.5f;
  auto* action = root->addComponent<HelicopterAction>();
  action->speedMultyply = a.speedMultyply;
  return action;
}

}  // namespace Quorral::content
