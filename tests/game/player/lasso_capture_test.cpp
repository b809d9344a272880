// The catch, the swing, the release and the drop, with the real hero, real idle enemies and props.
#include "game/enemies/boss_static_enemy.h"
#include "tests/game/player/player_fixture.h"
#include "tests/param_names.h"

namespace Quorral::testing {
namespace {

using test_names::PrintTo;

using LassoCapture = PlayerTest;

TEST_F(LassoCapture, ACaughtEnemyDiesAtTheCatchBeforeItIsSwung) {
  build();
  IdleEnemy* enemy = addEnemy("Enemy", glm::vec3(hand().x, 0, -4));
  frames(1);
  std::uint64_t killedAt = 0;
  auto watch = enemy->OnKilled.listen([&](Enemy*) { killedAt = engine_.time().frameCount; });

  pressAt(chestOf(enemy));
  ASSERT_TRUE(runUntil([this] { return lasso->Attracted(); }, 60));
  EXPECT_EQ(killedAt, engine_.time().frameCount);  // in the physics step of the catching frame
  EXPECT_TRUE(enemy->Killed());
  EXPECT_TRUE(enemy->Attracted());
  EXPECT_EQ(lasso->HeldOrTouchedEnemy(), enemy);
  EXPECT_EQ(lasso->AttractedRigidbody(), enemy->BodyRigidbody());
  EXPECT_TRUE(enemy->BodyCollider()->isTrigger());
  EXPECT_EQ(lasso->joint->connectedBody(), enemy->BodyRigidbody());
  EXPECT_FALSE(lasso->lassoReceiver->Active());

  ASSERT_TRUE(runUntil([this] { return lasso->Rotating(); }, 60));
  EXPECT_EQ(events, (std::vector<std::string>{"Throwing(true)", "Killed Enemy", "Rotating(true)"}));
  EXPECT_TRUE(lasso->lassoDestroyer->collider->enabled());
}

// A dead enemy, a boss, and a figure hidden at scale 0 or half grown into view (the bonus enemy).
enum class Refused { DeadEnemy, Boss, Hidden, Growing };
const char* const refusedNames[] = {"DeadEnemy", "Boss", "Hidden", "Growing"};
void PrintTo(Refused r, std::ostream* os) { *os << refusedNames[static_cast<int>(r)]; }
std::string refusedName(const ::testing::TestParamInfo<Refused>& p) { return refusedNames[static_cast<int>(p.param)]; }

class LassoRefusal : public PlayerTest, public ::testing::WithParamInterface<Refused> {};

TEST_P(LassoRefusal, TheLoopFliesOnThroughARefusedEnemyAndCatchesTheLiveOneBehind) {
  build();
  float x = hand().x;
  IdleEnemy* live = addEnemy("Live", glm::vec3(x, 0, -6.5f));
  engine::Collider* refusedCollider = nullptr;
  Enemy* refused = nullptr;
  if (GetParam() == Refused::DeadEnemy) {
    IdleEnemy* dead = addEnemy("Dead", glm::vec3(x, 0, -3));
    dead->Kill();
    refused = dead;
    refusedCollider = dead->BodyCollider();
  } else if (GetParam() == Refused::Hidden || GetParam() == Refused::Growing) {
    IdleEnemy* small = addEnemy("Small", glm::vec3(x, 0, -3));
    small->node().setLocalScale(glm::vec3(GetParam() == Refused::Hidden ? 0.0f : 0.5f));
    refused = small;
    refusedCollider = small->BodyCollider();
  } else {
    // A boss touched through a collider below its root: refused all the same.
    engine::Node* bossNode = scene().createNode("Boss");
    bossNode->setLayer(Constants::LayersIds::ENEMY_ID);
    bossNode->setPosition(glm::vec3(x, 0, -3));
    refused = bossNode->addComponent<BossStaticEnemy>();
    engine::Node* part = scene().createNode("BossBody", bossNode);
    part->setLocalPosition(glm::vec3(0, 1, 0));
    refusedCollider = part->addComponent<engine::SphereCollider>(0.4f);
  }
  frames(1);
  events.clear();

  pressAt(chestOf(live));
  frames(2);
  ASSERT_TRUE(lasso->Throwing());
  lasso->LassoReceiver_OnEnter(*refusedCollider);  // a touch, whatever the loop's path
  EXPECT_TRUE(lasso->Throwing());
  EXPECT_FALSE(lasso->Attracted());
  EXPECT_FALSE(refused->Attracted());

  ASSERT_TRUE(runUntil([this] { return lasso->Attracted(); }, 60));
  EXPECT_EQ(lasso->HeldOrTouchedEnemy(), live);
  EXPECT_TRUE(live->Killed());
  EXPECT_FALSE(refused->Attracted());
  if (GetParam() != Refused::DeadEnemy) {
    EXPECT_FALSE(refused->Killed());
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, LassoRefusal,
                         ::testing::Values(Refused::DeadEnemy, Refused::Boss, Refused::Hidden, Refused::Growing),
                         refusedName);

TEST_F(LassoCapture, APropIsHeldOnLayerFifteenAndHurledOnTwelveAtTheThrowSpeedWhateverItsMass) {
  build();
  const float mass = 10.0f;  // a barrel's
  engine::RigidBody* prop = addProp(glm::vec3(hand().x, 0.5f, -4), mass);
  frames(30);  // settles on the ground
  ASSERT_TRUE(catchAndSwing(prop->node().position()));
  EXPECT_EQ(prop->node().layer(), Constants::LayersIds::ATTRACTED_DYNAMIC_OBJECT_ID);
  EXPECT_TRUE(lasso->AttractedCollider()->isTrigger());
  frames(20);  // swinging: the prop is moving fast

  glm::vec3 velocityAtRelease(0), direction(0);
  auto watch = lasso->OnRotating.listen([&](bool value) {
    if (value) return;
    velocityAtRelease = prop->velocity();
    direction = lasso->ThrowDirection();
  });
  engine::Collider* collider = lasso->AttractedCollider();
  pressAt(glm::vec3(-6, 0, -6));
  ASSERT_TRUE(runUntil([this] { return !lasso->Rotating(); }, 120));

  EXPECT_EQ(prop->node().layer(), Constants::LayersIds::DYNAMIC_OBJECT_ID);
  EXPECT_FALSE(collider->isTrigger());
  EXPECT_NEAR(glm::length(direction), 1.0f, 1e-4f);
  glm::vec3 expected = direction * lasso->tuning.throwObjectForce;  // a speed, as for a hurled enemy
  EXPECT_NEAR(glm::distance(velocityAtRelease, expected), 0.0f, 1e-3f);
  EXPECT_EQ(lasso->joint->connectedBody(), nullptr);
  EXPECT_FALSE(lasso->lassoDestroyer->collider->enabled());
  EXPECT_TRUE(ready());
}

// With the pivot held still, a press along its heading releases in the next frame and a press against
// it never does; once the pivot turns, the release comes within about 18.2 degrees of the aim.
TEST_F(LassoCapture, TheReleaseWaitsUntilThePivotFacesTheAim) {
  build();
  IdleEnemy* enemy = addEnemy("Enemy", glm::vec3(hand().x, 0, -4));
  frames(1);
  ASSERT_TRUE(catchAndSwing(chestOf(enemy)));
  const float speed = lasso->tuning.enemyRotatingSpeed;
  lasso->tuning.enemyRotatingSpeed = 0;
  frames(1);

  auto aimAlong = [this](const glm::vec3& heading) { return groundAlong(heading, 5.0f); };
  glm::vec3 forward = lasso->rotatorTransform->forward();
  pressAt(aimAlong(-forward));
  frames(60);
  EXPECT_TRUE(lasso->Rotating());
  EXPECT_TRUE(lasso->WaitingThrowAttractedObject());

  float alignment = -2;
  auto watch = lasso->OnRotating.listen([&](bool value) {
    if (value) return;
    glm::vec3 aim = lasso->HitPoint() - lasso->thirdLassoBone->position();
    glm::vec3 heading = glm::normalize(glm::vec3(aim.x, 0, aim.z));
    alignment = glm::dot(lasso->rotatorTransform->forward(), heading);
  });
  lasso->tuning.enemyRotatingSpeed = speed;
  ASSERT_TRUE(runUntil([this] { return !lasso->Rotating(); }, 120));
  EXPECT_GE(alignment, 0.95f);
  EXPECT_LT(alignment, 0.999f);  // it turned into the window; it did not wait for a perfect match

  // The next catch, pressed along the still pivot's heading, goes in the very next frame.
  ASSERT_TRUE(runUntil([this] { return ready(); }));
  IdleEnemy* second = addEnemy("Second", glm::vec3(hand().x, 0, -4.5f));
  frames(1);
  ASSERT_TRUE(catchAndSwing(chestOf(second)));
  lasso->tuning.enemyRotatingSpeed = 0;
  frames(1);
  engine::InputSnapshot s;
  s.pointer.pressed = s.pointer.down = true;
  s.pointer.position = pixelOf(aimAlong(lasso->rotatorTransform->forward()));
  input().set(s);
  frames(1);
  input().set(engine::InputSnapshot{});
  EXPECT_TRUE(lasso->WaitingThrowAttractedObject());
  frames(1);
  EXPECT_FALSE(lasso->Rotating());
}

enum class Phase { Ready, Flight, Return, Swing, ReleaseWait };

std::string phaseName(Phase phase) {
  static const char* const names[] = {"Ready", "Flight", "Return", "Swing", "ReleaseWait"};
  return names[static_cast<int>(phase)];
}
void PrintTo(Phase p, std::ostream* os) { *os << phaseName(p); }

class LassoDrop : public PlayerTest, public ::testing::WithParamInterface<Phase> {};

TEST_P(LassoDrop, DisablingInAnyPhaseReportsRotatingThenThrowingFalseAndLetsGo) {
  build();
  IdleEnemy* enemy = addEnemy("Enemy", glm::vec3(hand().x, 0, -4));
  frames(1);
  switch (GetParam()) {
    case Phase::Ready: break;
    case Phase::Flight:
      pressAt(glm::vec3(-4, 0, -3));
      ASSERT_TRUE(lasso->Throwing());
      break;
    case Phase::Return:
      pressAt(glm::vec3(-4, 0, -3));
      ASSERT_TRUE(runUntil([this] { return lasso->Attracting(); }));
      break;
    case Phase::Swing:
      ASSERT_TRUE(catchAndSwing(chestOf(enemy)));
      break;
    case Phase::ReleaseWait:
      ASSERT_TRUE(catchAndSwing(chestOf(enemy)));
      lasso->tuning.enemyRotatingSpeed = 0;
      pressAt(groundAlong(-lasso->rotatorTransform->forward(), 5.0f));
      ASSERT_TRUE(lasso->WaitingThrowAttractedObject());
      break;
  }
  engine::RigidBody* held = lasso->AttractedRigidbody();
  events.clear();

  character->Enable(false);

  EXPECT_EQ(events, (std::vector<std::string>{"Rotating(false)", "Throwing(false)"}));
  EXPECT_TRUE(lasso->Locked());
  EXPECT_TRUE(ready());
  EXPECT_FALSE(lasso->Attracted());
  EXPECT_FALSE(lasso->WaitingThrowAttractedObject());
  EXPECT_FLOAT_EQ(lasso->LassoProgressValue(), 0.0f);
  EXPECT_EQ(lasso->fourLassoBone->localScale(), glm::vec3(0));
  EXPECT_EQ(lasso->joint->connectedBody(), nullptr);
  EXPECT_EQ(lasso->AttractedCollider(), nullptr);
  EXPECT_FALSE(lasso->lassoDestroyer->collider->enabled());
  if (held) {
    EXPECT_FALSE(enemy->BodyCollider()->isTrigger());
    frames(30);
    EXPECT_GT(glm::distance(held->node().position(), lasso->secondLassoObjectTransform->position()), 1.0f)
        << "the body is no longer carried";
  }
  frames(10);  // a grow of the loop that was still running stays dead
  EXPECT_EQ(lasso->fourLassoBone->localScale(), glm::vec3(0));
}

INSTANTIATE_TEST_SUITE_P(Phases, LassoDrop,
                         ::testing::Values(Phase::Ready, Phase::Flight, Phase::Return, Phase::Swing, Phase::ReleaseWait),
                         [](const auto& p) { return phaseName(p.param); });

// Frames of swing before the drop, and how fast (metres per second) and how high (metres above the
// drop) the body may still go up: just after the catch it is still being reeled up to the swing at
// up to 20 m/s. Once thrown by the loop's jump back at the catch, it shot up 18 m.
struct DropCase {
  int swingFrames;
  float upSpeed, rise;
};
void PrintTo(const DropCase& c, std::ostream* os) { *os << "after " << c.swingFrames << " frames"; }

class LassoDropFall : public PlayerTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(LassoDropFall, ADroppedSwungEnemyFallsInsteadOfShootingUp) {
  build();
  IdleEnemy* enemy = addEnemy("Enemy", glm::vec3(hand().x, 0, -4));
  frames(1);
  ASSERT_TRUE(catchAndSwing(chestOf(enemy)));
  frames(GetParam().swingFrames);
  engine::RigidBody* held = lasso->AttractedRigidbody();
  ASSERT_NE(held, nullptr);
  const float droppedAt = held->node().position().y;

  character->Enable(false);

  float upSpeed = 0, top = droppedAt;
  for (int f = 0; f < 90; ++f) {
    frames(1);
    upSpeed = std::max(upSpeed, held->velocity().y);
    top = std::max(top, held->node().position().y);
  }
  EXPECT_LT(upSpeed, GetParam().upSpeed);
  EXPECT_LT(top - droppedAt, GetParam().rise);
}

INSTANTIATE_TEST_SUITE_P(SwingFrames, LassoDropFall,
                         ::testing::Values(DropCase{0, 11.0f, 3.5f}, DropCase{60, 3.0f, 0.5f}),
                         [](const auto& p) { return "After" + std::to_string(p.param.swingFrames) + "Frames"; });

TEST_F(LassoCapture, ForceThrowingDropsWithoutLockingAndKillsTheEnemyLastTouched) {
  build();
  IdleEnemy* enemy = addEnemy("Enemy", glm::vec3(hand().x, 0, -4));
  frames(1);
  ASSERT_TRUE(catchAndSwing(chestOf(enemy)));
  events.clear();
  lasso->ForceThrowing();
  EXPECT_EQ(events, (std::vector<std::string>{"Rotating(false)", "Throwing(false)"}));
  EXPECT_FALSE(lasso->Locked());
  EXPECT_EQ(lasso->HeldOrTouchedEnemy(), nullptr);
  frames(1);
  pressAt(glm::vec3(-4, 0, -3));
  EXPECT_TRUE(lasso->Throwing()) << "still takes presses";
}

// A prop let go of without a hurl, by a jump (the character switches the lasso off) or at the path's
// end, is a loose prop again: the next throw at it catches it.
class PropDrop : public PlayerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PropDrop, ADroppedPropIsLooseAgainAndTheNextThrowCatchesIt) {
  const bool byJump = GetParam();
  build();
  engine::RigidBody* prop = addProp(glm::vec3(hand().x, 0.5f, -4), 10.0f);
  frames(30);
  pressAt(prop->node().position());
  ASSERT_TRUE(runUntil([this] { return lasso->Attracted(); }, 60));  // caught, still being pulled in
  if (byJump)
    character->Enable(false);
  else
    lasso->ForceThrowing();
  EXPECT_EQ(prop->node().layer(), Constants::LayersIds::DYNAMIC_OBJECT_ID);
  frames(120);  // falls and comes to rest
  if (byJump) character->Enable(true);
  frames(1);
  EXPECT_TRUE(catchAndSwing(prop->node().position())) << "caught again where it lies";
}

INSTANTIATE_TEST_SUITE_P(Drops, PropDrop, ::testing::Bool(),
                         [](const auto& p) { return std::string(p.param ? "ByJump" : "AtThePathsEnd"); });

class LassoHaptics : public PlayerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LassoHaptics, CatchAndReleaseEachGiveALightImpactOnlyWhenVibrationIsOn) {
  Settings::VibrationEnabled(GetParam());
  build();
  IdleEnemy* enemy = addEnemy("Enemy", glm::vec3(hand().x, 0, -4));
  frames(1);
  haptics().clear();
  ASSERT_TRUE(catchAndSwing(chestOf(enemy)));
  std::size_t atCatch = haptics().played().size();
  pressAt(glm::vec3(-6, 0, -6));
  ASSERT_TRUE(runUntil([this] { return !lasso->Rotating(); }, 120));

  engine::HapticEffect light{engine::HapticEffect::Kind::Preset, engine::HapticPreset::LightImpact};
  auto kinds = haptics().played();
  for (auto& k : kinds) k.frame = 0;
  if (GetParam()) {
    EXPECT_EQ(atCatch, 1u);
    EXPECT_EQ(kinds, (std::vector<engine::HapticEffect>{light, light}));
  } else {
    EXPECT_TRUE(kinds.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Vibration, LassoHaptics, ::testing::Bool(),
                         [](const auto& p) { return p.param ? "On" : "Off"; });

}  // namespace
}  // namespace Quorral::testing
