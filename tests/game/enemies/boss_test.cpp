// The boss: three hits to kill, its bar after each (shown from the first hit, armed or not), death in
// slow motion with the ragdoll thrown up,
// hits from any contact on a damage layer however slow, one hit per bomb, and fire only while the
// character faces it.
#include "engine/ui/ui.h"
#include "game/base/time_manager.h"
#include "game/enemies/boss_static_enemy_health_indicator.h"
#include "tests/game/enemies/hazard_fixture.h"
#include "tests/param_names.h"

namespace Quorral::testing {
namespace {

using test_names::PrintTo;

// Every test starts with a boss that has been through one frame but has not been given its target;
// tests that need the fight running call Setup themselves.
class Boss : public HazardTest {
protected:
  void SetUp() override {
    build();
    scene().createNode("Time")->addComponent<TimeManager>();
    content::GunnerArchetype tuning;
    // With three health each hit takes a third of the bar, which gives the 2/3, 1/3 and 0 expected
    // below.
    tuning.health = 3;
    boss = addBoss("Boss", {0, 0, -8}, tuning);
    killed = boss->OnKilled.listen([this](Enemy*) { ++killedEvents; });
    frames(1);
  }
  // This is the fill as currently shown, so a test must run enough frames for the tween to finish
  // before comparing it.
  float bar() const { return boss->healthIndicator->fillingImage->fillAmount; }
  float barAlpha() const { return boss->healthIndicator->canvasGroup->alpha; }

  BossStaticEnemy* boss = nullptr;
  int killedEvents = 0;
  engine::Subscription killed;
};

TEST_F(Boss, ItsBarShowsTwoThirdsThenOneThirdThenItDiesInSlowMotionOnTheThird) {
  EXPECT_EQ(barAlpha(), 0.0f) << "hidden until the fight starts";
  boss->Setup(target());
  EXPECT_EQ(barAlpha(), 1.0f);
  EXPECT_EQ(boss->healthIndicator->Target(), target());
  const float expected[] = {2.0f / 3, 1.0f / 3, 0.0f};
  for (int hit = 0; hit < 3; ++hit) {
    // Kill takes one health here and is not final until the third call; only then may Killed turn
    // true and the event fire, once.
    boss->Kill();
    // At 60 frames a second, 12 frames are 0.2 s, enough for the tween. At a time scale of 0.05
    // the same tween lasts 3 s, or 180 frames, hence 200.
    frames(hit == 2 ? 200 : 12);  // the bar's 0.15 s tween, slowed down with the rest at the death
    EXPECT_NEAR(bar(), expected[hit], 1e-4f) << "after hit " << hit + 1;
    EXPECT_EQ(killedEvents, hit == 2 ? 1 : 0);
    EXPECT_EQ(boss->Killed(), hit == 2);
  }
}

TEST_F(Boss, EveryHitShowsOnTheBarAsItLandsArmedOrNot) {
  // A hurled figure's bones land in quick succession: one hit, then two in the next frame, on a boss
  // not yet armed (the body was hurled from an earlier stop).
  boss->health = 9;
  std::vector<float> seen;
  for (int hits : {1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}) {
    for (int i = 0; i < hits; ++i) boss->Kill();
    if (hits) EXPECT_EQ(barAlpha(), 1.0f) << "shown from the first hit";
    frames(1);
    seen.push_back(bar());
  }
  for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i], seen[i - 1]) << "frame " << i;
  EXPECT_NEAR(seen.back(), 6.0f / 9, 1e-4f) << "within the 0.15 s of the last hit's tween";
  EXPECT_FALSE(boss->Targeting()) << "a hit does not arm it";
}

TEST_F(Boss, DeathSlowsTimeHidesTheBarAndThrowsTheRagdollUpward) {
  boss->Setup(target());
  boss->Kill();
  boss->Kill();
  boss->Kill();
  // No frame has run since the last Kill, so the slowdown, the hidden bar and the upward throw
  // must all happen inside that call.
  EXPECT_FLOAT_EQ(engine_.time().timeScale, 0.05f);
  EXPECT_FALSE(boss->Targeting());
  EXPECT_FALSE(boss->DangerPanelIsActive());
  EXPECT_EQ(barAlpha(), 0.0f);
  EXPECT_GT(boss->BodyRigidbody()->velocity().y, 4.0f);
  // The boss's own node and its health bar are exempt; every other collider must have moved to the
  // layer that ignores characters.
  for (auto* c : boss->node().getComponentsInChildren<engine::Collider>())
    if (&c->node() != &boss->node() && c->node().name() != "Health Bar")
      EXPECT_EQ(c->node().layer(), Constants::LayersIds::IGNORE_CHARACTERS_ID) << c->node().name();
}

TEST_F(Boss, AnyContactFromADamageLayerIsAHitHoweverSlowAndOthersNever) {
  auto nudge = [this](int layer, float speed) {
    engine::Node* n = scene().createNode("Nudge");
    n->setLayer(layer);
    n->setPosition(boss->node().position() + glm::vec3(0, 1.2f, 1.2f));
    n->addComponent<engine::SphereCollider>(0.2f);
    auto* body = n->addComponent<engine::RigidBody>();
    body->setUseGravity(false);
    body->setVelocity({0, 0, -speed});
    // At speed 1 the body covers 1.5 units in 90 frames, enough to cross the 1.2 unit gap. It is
    // then destroyed so that it cannot touch the boss again during the next nudge.
    frames(90);
    scene().destroy(n);
    frames(1);
  };
  nudge(Constants::LayersIds::DYNAMIC_OBJECT_ID, 1.0f);
  EXPECT_EQ(boss->HitsNumber(), 1);
  EXPECT_NEAR(boss->CollisionImpulse().z, -1.0f, 0.05f) << "the blow's direction";
  nudge(Constants::LayersIds::BULLET_ID, 8.0f);
  EXPECT_EQ(boss->HitsNumber(), 1) << "bullets are not on its damage layers";
}

// Two bombs leave the boss one health. A third distance in this list would kill it and break the
// checks on survival and stillness.
TEST_F(Boss, ABombTakesOneHealthWhateverItsDistanceAndGivesNoPush) {
  for (float distance : {0.6f, 2.5f}) {
    Bomb* b = addBomb("Bomb", boss->node().position() + glm::vec3(distance, 0, 0));
    frames(1);
    b->Activate();
    frames(1);
  }
  EXPECT_EQ(boss->HitsNumber(), 2);
  EXPECT_FALSE(boss->Killed());
  EXPECT_LT(glm::length(boss->BodyRigidbody()->velocity()), 0.1f) << "only its own breathing moves it";
}

class BossFacing : public Boss, public ::testing::WithParamInterface<std::pair<float, bool>> {};

// At 180 degrees the two are face to face. 149 is 31 degrees short of that and must hold fire,
// while 150.5 is 29.5 short and must allow it.
TEST_P(BossFacing, FiresOnlyWhileTheCharacterFacesBackWithinThirtyDegrees) {
  const auto [degrees, fires] = GetParam();
  int shots = 0;
  auto s = boss->OnShot.listen([&](engine::Node*, const glm::vec3&) { ++shots; });
  boss->targetingSpeed = 10000;  // faces the character at once
  boss->Setup(target());
  frames(2);
  // The boss faces +Z; the character's forward is turned `degrees` away from that.
  character->node().setRotation(glm::angleAxis(glm::radians(180.0f - degrees), glm::vec3(0, 1, 0)));
  frames(150);
  EXPECT_EQ(shots > 0, fires) << degrees << " degrees";
  // When no shot is expected the danger panel must still be showing, which proves the boss was
  // targeting and merely held its fire.
  EXPECT_TRUE(boss->DangerPanelIsActive() || fires);
}

// The cast drops the fraction, so 150.5 becomes At150. Two angles with the same whole degrees
// would give duplicate test names, which GoogleTest rejects.
INSTANTIATE_TEST_SUITE_P(Angles, BossFacing,
                         ::testing::Values(std::pair{149.0f, false}, std::pair{150.5f, true}, std::pair{180.0f, true}),
                         [](const auto& p) { return "At" + std::to_string(static_cast<int>(p.param.first)); });

}  // namespace
}  // namespace Quorral::testing
