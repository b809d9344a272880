#include <functional>

#include "tests/engine/anim/anim_fixture.h"
#include "tests/param_names.h"

using namespace animtest;
using test_names::PrintTo;
using engine::parameterId;

namespace {

const engine::ParameterId kRunning = parameterId("Running");
const engine::ParameterId kJumpNumber = parameterId("JumpNumber");
const engine::ParameterId kCustomJump = parameterId("CustomJump");
const engine::ParameterId kThrow = parameterId("Throw");

}  // namespace

TEST(ParameterIdTest, HashesAreFnv1aAndTheSameAtCompileAndRunTime) {
  static_assert(parameterId("") == static_cast<engine::ParameterId>(0x811c9dc5u));
  static_assert(parameterId("a") == static_cast<engine::ParameterId>(0xe40c292cu));
  static_assert(parameterId("foobar") == static_cast<engine::ParameterId>(0xbf9cf968u));
  std::string runtime = "Running";
  EXPECT_EQ(parameterId(runtime), parameterId("Running"));
  const char* names[] = {"Idle",  "Running",      "Walking", "NormalJump", "CustomJump", "JumpNumber", "Throw",
                         "Rotating", "FinishNumber", "Finish", "Kill",       "Jump",       "Attack",     "Targeting",
                         "Reloading"};
  for (const char* a : names) {
    for (const char* b : names) {
      if (std::string_view(a) != b) {
        EXPECT_NE(parameterId(a), parameterId(b)) << a << " / " << b;
      }
    }
  }
}

struct TransitionCase {
  const char* what;
  std::function<void(engine::Animator&)> set;
  const char* state;
};

class TransitionTest : public AnimatorTest, public ::testing::WithParamInterface<TransitionCase> {};

TEST_P(TransitionTest, TheBaseLayerGoesWhereTheParametersSay) {
  GetParam().set(*animator);
  run(0.6f);  // past the run cross-fade, short of the jumps' exit
  EXPECT_EQ(animator->currentState(0), GetParam().state);
  EXPECT_FALSE(animator->inTransition(0));
}

INSTANTIATE_TEST_SUITE_P(
    Parameters, TransitionTest,
    ::testing::Values(
        TransitionCase{"nothing set stays in the default state", [](engine::Animator&) {}, "idle"},
        TransitionCase{"a bool", [](engine::Animator& a) { a.setBool(kRunning, true); }, "run"},
        TransitionCase{"an int alone fires nothing", [](engine::Animator& a) { a.setInteger(kJumpNumber, 1); }, "idle"},
        TransitionCase{"a trigger with the int at 0", [](engine::Animator& a) { a.setTrigger(kCustomJump); }, "jump0"},
        TransitionCase{"a trigger with the int at 1",
                       [](engine::Animator& a) {
                         a.setInteger(kJumpNumber, 1);
                         a.setTrigger(kCustomJump);
                       },
                       "jump1"},
        TransitionCase{"a trigger then reset",
                       [](engine::Animator& a) {
                         a.setTrigger(kCustomJump);
                         a.resetTrigger(kCustomJump);
                       },
                       "idle"},
        TransitionCase{"a value of the wrong kind is ignored",
                       [](engine::Animator& a) {
                         a.setBool(kJumpNumber, true);
                         a.setInteger(kRunning, 1);
                         a.setBool(kCustomJump, true);
                         a.setBool(parameterId("NoSuchParameter"), true);
                       },
                       "idle"}),
    [](const auto& p) {
      std::string n = p.param.what;
      for (auto& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return n;
    });

TEST_F(AnimatorTest, ATriggerIsConsumedByTheTransitionThatTestsIt) {
  animator->setTrigger(kCustomJump);
  animator->evaluate(kFrame);
  EXPECT_EQ(animator->currentState(0), "jump0");
  EXPECT_FALSE(animator->getBool(kCustomJump));
  EXPECT_FLOAT_EQ(thighX(), 60.0f);
  run(1.1f);  // the jump ends: its exit time takes it back to idle
  EXPECT_EQ(animator->currentState(0), "idle");
  run(1.0f);  // and it does not jump again
  EXPECT_EQ(animator->currentState(0), "idle");
  EXPECT_NEAR(thighX(), 0.0f, 1e-3);
}

TEST_F(AnimatorTest, ACrossFadeBlendsTheTwoStatesOverItsDuration) {
  animator->setBool(kRunning, true);
  run(0.25f);
  EXPECT_TRUE(animator->inTransition(0));
  EXPECT_EQ(animator->nextState(0), "run");
  EXPECT_NEAR(thighX(), 15.0f, 1.5f);
  run(0.3f);
  EXPECT_FALSE(animator->inTransition(0));
  EXPECT_NEAR(thighX(), 30.0f, 1e-3);
  animator->setBool(kRunning, false);
  animator->evaluate(kFrame);  // a cut: no duration
  EXPECT_NEAR(thighX(), 0.0f, 1e-3);
}

struct WeightCase {
  float weight;
  float armZ;
};
void PrintTo(const WeightCase& c, std::ostream* os) { *os << "weight " << c.weight; }

class LayerWeightTest : public AnimatorTest, public ::testing::WithParamInterface<WeightCase> {};

TEST_P(LayerWeightTest, TheUpperLayerOverridesTheMaskedBonesByItsWeightAndTheLegsKeepRunning) {
  animator->setBool(kRunning, true);
  run(0.6f);
  animator->setLayerWeight(1, GetParam().weight);
  animator->setTrigger(kThrow);
  animator->evaluate(kFrame);
  EXPECT_EQ(animator->currentState(1), "throw");
  EXPECT_NEAR(armZ(), GetParam().armZ, 1.0f);
  EXPECT_NEAR(thighX(), 30.0f, 1e-3) << "the throw's leg pose is outside the mask";
}

INSTANTIATE_TEST_SUITE_P(Weights, LayerWeightTest,
                         ::testing::Values(WeightCase{0.0f, 10.0f}, WeightCase{0.25f, 30.0f}, WeightCase{0.5f, 50.0f},
                                           WeightCase{1.0f, 90.0f}, WeightCase{3.0f, 90.0f}));

TEST_F(AnimatorTest, AnUpperLayerStateEndsByExitTimeAndHandsTheBonesBack) {
  animator->setLayerWeight(1, 1);
  animator->setTrigger(kThrow);
  run(0.25f);
  EXPECT_NEAR(armZ(), 90.0f, 1e-3);
  run(0.3f);
  EXPECT_EQ(animator->currentState(1), "none");
  EXPECT_NEAR(armZ(), 0.0f, 1e-3);
  EXPECT_FLOAT_EQ(animator->layerWeight(0), 1.0f);
  animator->setLayerWeight(0, 0.0f);  // the base layer always weighs 1
  EXPECT_FLOAT_EQ(animator->layerWeight(0), 1.0f);
}

namespace {
// Records what the thigh looks like in update() and afterUpdate() of each frame.
struct Probe : engine::Component {
  engine::Node* thigh = nullptr;
  float inUpdate = 0, inAfterUpdate = 0;
  void update() override { inUpdate = degreesAbout(thigh->localRotation(), 0); }
  void afterUpdate() override { inAfterUpdate = degreesAbout(thigh->localRotation(), 0); }
};
}  // namespace

TEST_F(AnimatorTest, TheEngineEvaluatesAfterUpdateAndADisabledAnimatorLeavesTheBones) {
  auto* probe = root->addComponent<Probe>();
  probe->thigh = thigh;
  engine.frame(kFrame);  // both start
  animator->setTrigger(kCustomJump);
  engine.frame(kFrame);
  EXPECT_NEAR(probe->inUpdate, 0.0f, 1e-3);
  EXPECT_NEAR(probe->inAfterUpdate, 60.0f, 1e-3);

  animator->setEnabled(false);
  thigh->setLocalRotation(glm::angleAxis(glm::radians(-20.0f), glm::vec3(1, 0, 0)));
  for (int i = 0; i < 60; ++i) engine.frame(kFrame);
  EXPECT_NEAR(thighX(), -20.0f, 1e-3);
  EXPECT_EQ(animator->currentState(0), "jump0") << "a disabled animator does not advance";
}
