// Shared fixture of the physics tests: an engine with a ground, bodies made in a line, frames of
// exactly one physics step, and a component that records what physics tells it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/physics/physics.h"

namespace physics_test {

// Hears contacts and triggers; a test may act from inside the callbacks.
class Listener final : public engine::Component {
public:
  std::vector<engine::Collision> contacts;
  std::vector<engine::Collider*> triggers;
  std::function<void(const engine::Collision&)> whenContact;
  std::function<void(engine::Collider&)> whenTrigger;

  void onContactBegin(const engine::Collision& c) override {
    contacts.push_back(c);
    if (whenContact) whenContact(c);
  }
  void onTriggerBegin(engine::Collider& other) override {
    triggers.push_back(&other);
    if (whenTrigger) whenTrigger(other);
  }
};

class PhysicsTest : public ::testing::Test {
protected:
  static constexpr double kStep = 0.02;  // seconds: one frame, one physics step

  engine::Engine engine;
  engine::Scene& scene = engine.scene();
  engine::PhysicsWorld& physics = engine.system<engine::PhysicsWorld>();

  // A static slab whose top is at y = 0.
  engine::Node* ground(int layer = 0) {
    engine::Node* n = scene.createNode("ground");
    n->setPosition({0, -0.5f, 0});
    n->setLayer(layer);
    n->addComponent<engine::BoxCollider>(glm::vec3(40, 1, 40));
    return n;
  }

  engine::RigidBody* ball(const std::string& name, glm::vec3 at, float radius = 0.25f, float mass = 1.0f) {
    engine::Node* n = scene.createNode(name);
    n->setPosition(at);
    n->addComponent<engine::SphereCollider>(radius);
    auto* rb = n->addComponent<engine::RigidBody>();
    rb->setMass(mass);
    return rb;
  }

  Listener* listen(engine::Node& n) { return n.addComponent<Listener>(); }

  void steps(int n) {
    for (int i = 0; i < n; ++i) engine.frame(kStep);
  }
  void seconds(double s) { steps(static_cast<int>(s / kStep + 0.5)); }
};

}  // namespace physics_test
