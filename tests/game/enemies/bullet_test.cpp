// Bullets: deadly to the character on its first touch, bouncing until the allowed contact, harmless
// and stuck after it, riding on a body it sticks to, and gone 4 s after launch whatever happened.
#include "tests/game/enemies/hazard_fixture.h"

namespace Quorral::testing {
namespace {

// Bullets report through the fixture's event list: "bounce" with the contact count, then "stuck"
// or "harmless" when they are spent. Tests compare that list to check the order as well as the
// outcome.
class Bullets : public HazardTest {
protected:
  void SetUp() override { build(); }

  // A bullet from the gunners' template, at `at` with velocity `v`.
  Bullet* launch(const glm::vec3& at, const glm::vec3& v, const content::BulletArchetype& a = {}) {
    engine::Node* n = content::bulletTemplate(a).instantiate(scene());
    n->setPosition(at);
    auto* b = n->getComponent<Bullet>();
    // Velocity is set before any frame runs, so the first physics step already moves the bullet as
    // asked.
    b->Rigidbody()->setVelocity(v);
    subs.push_back(b->OnBounced.listen([this](int c) { record("bounce " + std::to_string(c)); }));
    subs.push_back(b->OnHarmless.listen([this](engine::Node*, bool stuck) { record(stuck ? "stuck" : "harmless"); }));
    return b;
  }
  // Dropped from `height` over open ground: it bounces on the ground until it turns harmless.
  Bullet* dropOnGround(float height, content::BulletArchetype a = {}) {
    // The archetype is taken by value, so this changes only the local copy. The bounce is what
    // brings the bullet back for further contacts, as it is dropped with no speed of its own.
    a.bounciness = 0.7f;
    return launch({3, height, 3}, {0, 0, 0}, a);
  }
  std::vector<engine::Subscription> subs;
};

// The default archetype spends the bullet on its third contact, which is reported as "stuck" and
// not as "bounce 3".
TEST_F(Bullets, TheThirdContactWithTheGroundLeavesItHarmlessAndStuckWhereItLanded) {
  Bullet* b = dropOnGround(3);
  // The reference can tell whether the bullet still exists after more frames have run, which the
  // raw pointer cannot.
  engine::Ref<Bullet> bullet = b;
  ASSERT_TRUE(runUntil([&] { return b->Stucked(); }, 200));
  EXPECT_EQ(events, (std::vector<std::string>{"bounce 1", "bounce 2", "stuck"}));
  EXPECT_EQ(b->CollisionsCount(), 3);
  EXPECT_TRUE(b->Collided());
  EXPECT_EQ(b->node().layer(), Constants::LayersIds::IGNORE_CHARACTERS_ID);
  EXPECT_TRUE(b->Rigidbody()->isKinematic()) << "ground has no body: the bullet stays put";
  EXPECT_EQ(b->Rigidbody()->collisionDetection(), engine::CollisionDetection::Continuous);
  EXPECT_NEAR(b->node().position().y, 0, 0.02f) << "placed at the contact point on the ground's top";
  const glm::vec3 at = b->node().position();
  frames(60);
  ASSERT_TRUE(bullet.present());
  EXPECT_LT(glm::distance(b->node().position(), at), 1e-4f);
  EXPECT_EQ(b->CollisionsCount(), 3) << "later contacts are not counted";
}

// An empty layer mask lets nothing hold the bullet. Stucked still turns true, so it means spent
// rather than attached; the joint and the kinematic flag tell whether it is held.
TEST_F(Bullets, OffTheStuckLayersAHarmlessBulletLiesLoose) {
  content::BulletArchetype loose;
  loose.stuckLayers = 0;
  Bullet* b = dropOnGround(3, loose);
  ASSERT_TRUE(runUntil([&] { return b->Stucked(); }, 200));
  EXPECT_EQ(events.back(), "harmless");
  EXPECT_FALSE(b->Rigidbody()->isKinematic());
  EXPECT_EQ(b->StuckJoint(), nullptr);
}

TEST_F(Bullets, OneThatMeetsTheCharacterFirstKillsItAndVanishes) {
  const glm::vec3 chest = target()->position();
  // From 4 units away at speed 20 the bullet arrives in about 0.2 s, without touching the ground
  // first.
  engine::Ref<Bullet> bullet = launch(chest + glm::vec3(0, 0, -4), {0, 0, 20});
  ASSERT_TRUE(runUntil([&] { return character->Killed(); }, 60));
  frames(1);
  EXPECT_FALSE(bullet.present());
}

TEST_F(Bullets, AHarmlessBulletNeverKills) {
  Bullet* b = dropOnGround(3);
  ASSERT_TRUE(runUntil([&] { return b->Stucked(); }, 200));
  // The bullet stuck to the ground and became kinematic, so it must be made dynamic again or the
  // velocity below would not carry it. It then flies at the character just as the deadly one does,
  // and only its spent state differs.
  b->Rigidbody()->setKinematic(false);
  b->node().setPosition(target()->position() + glm::vec3(0, 0, -3));
  b->Rigidbody()->setVelocity({0, 0, 20});
  frames(30);
  EXPECT_FALSE(character->Killed());
}

// Destroys its node as soon as anything strikes it: a removal volume taking the body in the same step.
class VanishesWhenStruck : public engine::Component {
public:
  void onContactBegin(const engine::Collision&) override { scene().destroy(&node()); }
};

// The platform is kinematic, so the bullet's blow cannot shift it. It is 0.2 thick, which puts its
// top face 0.1 above the node's position.
engine::RigidBody* addPlatform(engine::Scene& scene, const glm::vec3& at, bool vanishes) {
  engine::Node* n = scene.createNode("Platform");
  n->setPosition(at);
  auto* body = n->addComponent<engine::RigidBody>();
  body->setKinematic(true);
  n->addComponent<engine::BoxCollider>(glm::vec3(2, 0.2f, 2));
  if (vanishes) n->addComponent<VanishesWhenStruck>();
  return body;
}

TEST_F(Bullets, StuckToAMovingBodyItRidesAlongAtItsContactPoint) {
  engine::RigidBody* platform = addPlatform(scene(), {3, 2, 3}, false);
  content::BulletArchetype once;
  // One allowed contact makes the first touch the final one, so the bullet sticks to the platform
  // without bouncing.
  once.allowableCollisionsCount = 1;
  Bullet* b = launch({3.3f, 3, 3}, {0, -6, 0}, once);
  ASSERT_TRUE(runUntil([&] { return b->Stucked(); }, 60));
  ASSERT_NE(b->StuckJoint(), nullptr);
  EXPECT_EQ(b->StuckJoint()->connectedBody(), platform);
  const glm::vec3 offset = b->node().position() - platform->node().position();
  EXPECT_NEAR(offset.y, 0.1f, 0.1f) << "at its top face";
  // The platform travels 30 times 0.05, or 1.5 units in all. A bullet left behind would be off by
  // that much, while the tolerance is a single frame's move.
  for (int i = 0; i < 30; ++i) {
    platform->movePosition(platform->node().position() + glm::vec3(0.05f, 0, 0));
    frames(1);
  }
  EXPECT_LT(glm::distance(b->node().position() - platform->node().position(), offset), 0.05f);
}

// The platform asks for its own destruction during the very contact that spends the bullet. The
// bullet must then make no joint and stay fixed in place, and it must outlive the platform.
TEST_F(Bullets, ABodyRemovedInTheSameStepCannotCarryIt) {
  engine::Ref<engine::RigidBody> platform = addPlatform(scene(), {3, 2, 3}, true);
  content::BulletArchetype once;
  once.allowableCollisionsCount = 1;
  engine::Ref<Bullet> bullet = launch({3.3f, 3, 3}, {0, -6, 0}, once);
  ASSERT_TRUE(runUntil([&] { return bullet->Stucked(); }, 60));
  EXPECT_EQ(bullet->StuckJoint(), nullptr);
  EXPECT_TRUE(bullet->Rigidbody()->isKinematic());
  frames(2);
  EXPECT_FALSE(platform.present());
  frames(60);
  EXPECT_TRUE(bullet.present());
}

TEST_F(Bullets, OneRidingABodyThatIsRemovedLaterStaysUntilItsTime) {
  engine::RigidBody* platform = addPlatform(scene(), {3, 2, 3}, false);
  content::BulletArchetype once;
  once.allowableCollisionsCount = 1;
  engine::Ref<Bullet> bullet = launch({3.3f, 3, 3}, {0, -6, 0}, once);
  ASSERT_TRUE(runUntil([&] { return bullet->Stucked(); }, 60));
  // Here the joint already exists when its other body goes. The bullet may move afterwards, but it
  // must survive and its position must stay a finite number.
  scene().destroy(&platform->node());
  frames(60);
  ASSERT_TRUE(bullet.present());
  EXPECT_TRUE(std::isfinite(bullet->node().position().y));
}

// The first bullet bounces on the ground and the others are shot level, so the lifetime is checked
// for different fates. Each start time is read after the frame in which the bullet starts, and the
// tolerance is two frames.
TEST_F(Bullets, EveryBulletIsGoneFourSecondsAfterItStartedStuckOrNot) {
  std::vector<engine::Ref<Bullet>> shot;
  std::vector<double> startedAt;
  for (int i = 0; i < 3; ++i) {
    shot.emplace_back(i == 0 ? dropOnGround(3) : launch({3.0f * i, 1, -5}, {0, 0, -10}));
    frames(1);  // it starts here
    startedAt.push_back(engine_.time().time);
    frames(20);
  }
  // Waiting in launch order works because the starts are 21 frames apart and the lifetimes equal.
  // A bullet that vanished before its turn would be timed too late or too early and fail.
  for (std::size_t i = 0; i < shot.size(); ++i) {
    ASSERT_TRUE(runUntil([&] { return !shot[i].present(); }, 400));
    EXPECT_NEAR(engine_.time().time - startedAt[i], 4.0, 2.0 / 60) << "bullet " << i;
  }
}

}  // namespace
}  // namespace Quorral::testing
