#include "tests/engine/physics/physics_support.h"
#include "tests/param_names.h"

namespace {

using test_names::PrintTo;

using physics_test::PhysicsTest;

// What a callback may do to the bodies it is told about, as bullets, bombs and the lasso do.
enum class Act { DestroyOther, DestroySelf, Relayer, Reparent, MakeTrigger, MakeKinematic, DisableCollider };
void PrintTo(Act a, std::ostream* os) {
  static const char* const names[] = {"DestroyOther", "DestroySelf", "Relayer", "Reparent", "MakeTrigger", "MakeKinematic", "DisableCollider"};
  *os << names[static_cast<int>(a)];
}

class CallbackTest : public PhysicsTest, public ::testing::WithParamInterface<Act> {};

TEST_P(CallbackTest, ChangesMadeInsideACallbackAreSafeAndNeverReportedTwice) {
  physics.setLayersCollide(0, 5, false);
  engine::Node* floor = ground();
  auto* floorL = listen(*floor);
  engine::Collider* floorCollider = floor->getComponent<engine::Collider>();
  std::vector<engine::RigidBody*> balls;
  std::vector<physics_test::Listener*> listeners;
  for (int i = 0; i < 4; ++i) {
    balls.push_back(ball("ball" + std::to_string(i), {i * 0.45f, 1.0f + i * 0.01f, 0}, 0.25f));
    listeners.push_back(listen(balls.back()->node()));
  }
  engine::Node* shelf = scene.createNode("shelf");
  int calls = 0;
  for (auto* l : listeners) {
    l->whenContact = [&, l](const engine::Collision& c) {
      ++calls;
      engine::Node& self = l->node();
      switch (GetParam()) {
        case Act::DestroyOther: if (c.otherRigidbody) scene.destroy(&c.otherRigidbody->node()); break;
        case Act::DestroySelf: scene.destroy(&self); break;
        case Act::Relayer: self.setLayer(5); break;
        case Act::Reparent: self.setParent(shelf, true); break;
        case Act::MakeTrigger: c.collider->setTrigger(true); break;
        case Act::MakeKinematic: c.rigidbody->setKinematic(true); break;
        case Act::DisableCollider: c.collider->setEnabled(false); break;
      }
    };
  }
  std::vector<engine::Ref<physics_test::Listener>> alive(listeners.begin(), listeners.end());
  seconds(2);
  EXPECT_GT(calls, 0);
  // Each ball met the floor once at most, and the floor heard each meeting once.
  for (auto& ref : alive) {
    auto* l = ref.get();
    if (!l) continue;
    int withFloor = 0;
    for (auto& c : l->contacts) withFloor += c.otherCollider == floorCollider;  // others may be gone
    EXPECT_LE(withFloor, 1);
  }
  std::vector<engine::Collider*> heard = floorL->triggers;
  for (auto& c : floorL->contacts) heard.push_back(c.otherCollider);
  std::sort(heard.begin(), heard.end());
  EXPECT_EQ(std::adjacent_find(heard.begin(), heard.end()), heard.end());
  steps(5);  // and the world goes on
}

INSTANTIATE_TEST_SUITE_P(Acts, CallbackTest,
                         ::testing::Values(Act::DestroyOther, Act::DestroySelf, Act::Relayer, Act::Reparent,
                                           Act::MakeTrigger, Act::MakeKinematic, Act::DisableCollider));

TEST_F(PhysicsTest, ADestroyedBodyIsNotToldOfContactsLaterInTheSameStep) {
  ground();
  auto* a = ball("a", {0, 0.3f, 0});
  auto* b = ball("b", {0.49f, 0.3f, 0});
  auto* la = listen(a->node());
  auto* lb = listen(b->node());
  // Whoever hears first destroys the other: the other must not hear afterwards.
  int heardA = 0, heardB = 0;
  la->whenContact = [&](const engine::Collision&) { ++heardA; scene.destroy(&b->node()); };
  lb->whenContact = [&](const engine::Collision&) { ++heardB; scene.destroy(&a->node()); };
  steps(1);
  EXPECT_EQ(heardA + heardB, 1);
}

}  // namespace

// A fast body with continuous detection leaves speculative contacts behind each step; a body they
// name may be destroyed before the next one, and a material change makes the world read every contact.
TEST_F(PhysicsTest, ABodyRemovedBetweenStepsLeavesNoSpeculativeContactBehind) {
  engine::Node* plate = scene.createNode("plate");
  plate->setPosition({0, 1, 0});
  plate->addComponent<engine::RigidBody>()->setKinematic(true);
  plate->addComponent<engine::BoxCollider>(glm::vec3(2, 0.2f, 2));
  engine::RigidBody* shot = ball("shot", {0, 1.4f, 0}, 0.05f, 0.05f);
  shot->setCollisionDetection(engine::CollisionDetection::Continuous);
  shot->setUseGravity(false);
  shot->setVelocity({0, -8, 0});
  auto* l = listen(shot->node());
  l->whenContact = [&](const engine::Collision& c) {
    scene.destroy(&c.otherRigidbody->node());
    engine::PhysicsMaterial dead;
    dead.bounciness = 0;
    c.collider->setMaterial(dead);
  };
  seconds(0.5);
  EXPECT_FALSE(l->contacts.empty());
}
