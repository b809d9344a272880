// The character: jumps and their animator parameters, movement completion, the lasso layer's fade,
// death, bullets and targeting.
#include "tests/game/player/player_fixture.h"
#include "tests/param_names.h"

namespace Quorral::testing {
namespace {

using test_names::PrintTo;

using CharacterTest = PlayerTest;

const engine::ParameterId JUMP_NUMBER = engine::parameterId("JumpNumber");
const engine::ParameterId CUSTOM_JUMP = engine::parameterId("CustomJump");
const engine::ParameterId NORMAL_JUMP = engine::parameterId("NormalJump");
const engine::ParameterId RUNNING = engine::parameterId("Running");
const engine::ParameterId IDLE = engine::parameterId("Idle");

struct JumpCase {
  JumpType type;
  bool custom;     // fires "CustomJump" and sets "JumpNumber"
  int jumpNumber;  // expected "JumpNumber" after take-off
};

std::string jumpName(JumpType type) {
  static const char* const names[] = {"NormalJump", "ThroughTheObstacleFirst", "ThroughTheObstacleSecond",
                                      "FrontFlip",  "JumpOver",                "QuickRollToRun"};
  return names[static_cast<int>(type)];
}
void PrintTo(const JumpCase& c, std::ostream* os) { *os << jumpName(c.type); }

class CharacterJump : public PlayerTest, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(CharacterJump, TakeOffSetsItsParametersAndEveryJumpLandsRunningOnce) {
  build();
  engine::Animator& animator = *character->animator;
  const int untouched = 77;
  animator.setInteger(JUMP_NUMBER, untouched);
  animator.resetTrigger(CUSTOM_JUMP);
  int landed = 0;
  auto watch = character->OnJumpFinished.listen([&] { ++landed; });

  character->Jump(glm::vec3(0, 0, -3), GetParam().type, 1.0f);
  EXPECT_EQ(animator.getInteger(JUMP_NUMBER), GetParam().custom ? GetParam().jumpNumber : untouched);
  EXPECT_EQ(animator.getBool(CUSTOM_JUMP), GetParam().custom);
  EXPECT_EQ(animator.getBool(NORMAL_JUMP), !GetParam().custom);
  EXPECT_FALSE(animator.getBool(RUNNING));
  EXPECT_TRUE(lasso->Locked()) << "no throwing in the air";
  EXPECT_TRUE(character->Jumping());

  ASSERT_TRUE(runUntil([&] { return landed > 0; }, 120));
  frames(30);
  EXPECT_EQ(landed, 1);
  EXPECT_TRUE(animator.getBool(RUNNING));
  EXPECT_FALSE(animator.getBool(NORMAL_JUMP));
  EXPECT_FALSE(character->Jumping());
  EXPECT_FALSE(lasso->Locked());
  EXPECT_NEAR(glm::distance(character->node().position(), glm::vec3(0, 0, -3)), 0.0f, 1e-4f);
  if (!GetParam().custom) {
    EXPECT_EQ(animator.getInteger(JUMP_NUMBER), untouched);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, CharacterJump,
                         ::testing::Values(JumpCase{JumpType::NormalJump, false, 0},
                                           JumpCase{JumpType::ThroughTheObstacleFirst, true, 0},
                                           JumpCase{JumpType::FrontFlip, true, 2},
                                           JumpCase{JumpType::QuickRollToRun, true, 4}),
                         [](const auto& p) { return jumpName(p.param.type); });

TEST_F(CharacterTest, AJumpStartedFromTheLandingReportKeepsItsTakeOff) {
  build();
  int landed = 0;
  auto watch = character->OnJumpFinished.listen([&] {
    if (++landed == 1) character->Jump(glm::vec3(0, 0, -6), JumpType::NormalJump, 1.0f);
  });
  character->Jump(glm::vec3(0, 0, -3), JumpType::NormalJump, 1.0f);
  ASSERT_TRUE(runUntil([&] { return landed == 1; }, 120));
  EXPECT_TRUE(character->Jumping());
  EXPECT_TRUE(character->animator->getBool(NORMAL_JUMP));
  EXPECT_TRUE(lasso->Locked());
}

TEST_F(CharacterTest, RunningToWhereItStandsCompletesOnTheNextUpdate) {
  build();
  int arrived = 0;
  auto watch = character->OnMovementFinished.listen([&] { ++arrived; });
  character->Running(character->node().position());
  EXPECT_EQ(arrived, 0);
  frames(1);
  EXPECT_EQ(arrived, 1);
  frames(5);
  EXPECT_EQ(arrived, 1);
  EXPECT_TRUE(character->animator->getBool(RUNNING));
  EXPECT_FALSE(character->animator->getBool(IDLE));
}

TEST_F(CharacterTest, RunningTakesTheDistanceOverTheRunningSpeed) {
  build();
  int arrived = 0;
  auto watch = character->OnMovementFinished.listen([&] { ++arrived; });
  character->Running(glm::vec3(0, 0, -archetype.runningSpeed));  // one second away
  frames(55);
  EXPECT_EQ(arrived, 0);
  ASSERT_TRUE(runUntil([&] { return arrived == 1; }, 10));
}

TEST_F(CharacterTest, TheLassoLayerFadesInOnAThrowAndOutWhenTheLoopComesBackEmpty) {
  build();
  character->fadingSpeed = 3;  // a third of a second each way
  pressAt(glm::vec3(-3, 0, -4));
  float previous = character->LayersFadeValue();
  EXPECT_GT(previous, 0.0f);
  for (int i = 0; i < 30 && lasso->Throwing(); ++i) {
    frames(1);
    float now = character->LayersFadeValue();
    EXPECT_NEAR(now, std::min(1.0f, previous + 3.0f * static_cast<float>(FRAME)), 1e-4f);
    previous = now;
  }
  ASSERT_TRUE(runUntil([this] { return character->LayersFadeValue() >= 1.0f; }, 30));
  EXPECT_FLOAT_EQ(character->animator->layerWeight(1), 1.0f);
  ASSERT_TRUE(runUntil([this] { return ready(); }));
  ASSERT_TRUE(runUntil([this] { return character->LayersFadeValue() <= 0.0f; }, 30));
  EXPECT_FLOAT_EQ(character->animator->layerWeight(1), 0.0f);
}

TEST_F(CharacterTest, WhileLockedOrDeadTheLassoLayerStaysWhereItWas) {
  build();
  character->fadingSpeed = 3;
  pressAt(glm::vec3(-3, 0, -4));
  frames(3);
  float held = character->LayersFadeValue();
  ASSERT_GT(held, 0.0f);
  ASSERT_LT(held, 1.0f);
  character->SetLocked(true);
  frames(10);
  EXPECT_FLOAT_EQ(character->LayersFadeValue(), held);
  character->SetLocked(false);
  character->Kill();
  frames(10);
  EXPECT_FLOAT_EQ(character->LayersFadeValue(), held);
}

TEST_F(CharacterTest, KillTwiceRaisesOnKilledOnceAndEndsEveryTween) {
  build();
  int killed = 0;
  auto watch = character->OnKilled.listen([&] { ++killed; });
  engine::Node* other = scene().createNode("Other");
  engine::tween::move(*other, glm::vec3(10, 0, 0), 1.0f);
  character->Running(glm::vec3(0, 0, -10));
  frames(2);
  character->Kill();
  character->Kill();
  EXPECT_EQ(killed, 1);
  EXPECT_TRUE(character->Killed());
  EXPECT_EQ(engine::tween::activeCount(engine_), 0u);
  glm::vec3 at = character->node().position();
  frames(10);
  EXPECT_EQ(character->node().position(), at);
}

class CharacterContact : public PlayerTest, public ::testing::WithParamInterface<int> {};

TEST_P(CharacterContact, OnlyABodyOnTheBulletLayerKillsByContact) {
  build();
  int killed = 0;
  auto watch = character->OnKilled.listen([&] { ++killed; });
  engine::Node* ball = scene().createNode("Ball");
  ball->setLayer(GetParam());
  ball->setPosition(character->node().position() + glm::vec3(0, 3, 0));
  ball->addComponent<engine::RigidBody>();
  ball->addComponent<engine::SphereCollider>(0.2f);
  frames(90);
  bool bullet = GetParam() == Constants::LayersIds::BULLET_ID;
  EXPECT_EQ(killed, bullet ? 1 : 0);
  EXPECT_EQ(character->Killed(), bullet);
  EXPECT_LT(ball->position().y, 2.5f) << "the ball fell onto the figure";
}

INSTANTIATE_TEST_SUITE_P(Layers, CharacterContact,
                         ::testing::Values(Constants::LayersIds::BULLET_ID, Constants::LayersIds::ENEMY_ID,
                                           Constants::LayersIds::DYNAMIC_OBJECT_ID, 0));

TEST_F(CharacterTest, DisableTargetingEmptiesTheCallersListAndRemovesTheTargetingNode) {
  build();
  IdleEnemy* a = addEnemy("A", glm::vec3(3, 0, -5));
  IdleEnemy* b = addEnemy("B", glm::vec3(-3, 0, -5));
  auto list = std::make_shared<EnemyList>(EnemyList{a, b});
  character->EnableTargeting(list);
  engine::Ref<engine::Node> targeting = character->TargetingObject();
  ASSERT_TRUE(targeting.present());
  EXPECT_EQ(targeting->name(), "TargetingObject");
  EXPECT_EQ(targeting->parent(), character->node().parent());
  EXPECT_EQ(character->TargetsEnemies(), list);

  character->DisableTargeting();
  EXPECT_TRUE(list->empty());
  frames(1);
  EXPECT_FALSE(targeting.present());

  auto again = std::make_shared<EnemyList>(EnemyList{a});
  character->SetTargetsEnemies(again);
  character->DisableTargeting();  // no targeting node: only the list is emptied
  EXPECT_TRUE(again->empty());
}

TEST_F(CharacterTest, VictoryDrawsACelebrationOfZeroToTwoAndLocksTheLasso) {
  build();
  const engine::ParameterId finishNumber = engine::parameterId("FinishNumber");
  bool seen[3] = {false, false, false};
  for (int i = 0; i < 60; ++i) {
    character->Victory();
    int n = character->animator->getInteger(finishNumber);
    ASSERT_GE(n, 0);
    ASSERT_LE(n, 2);
    seen[n] = true;
  }
  EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
  EXPECT_TRUE(lasso->Locked());
  EXPECT_FLOAT_EQ(character->animator->layerWeight(1), 0.0f);
}

}  // namespace
}  // namespace Quorral::testing
