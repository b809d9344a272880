// The animation data the game ships: every clip reads and moves only the figure's bones, every clip is
// played by a state, and the parameters the game sets lead to the states it expects.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/anim.h"
#include "engine/anim/humanoid.h"
#include "engine/core/core.h"

using engine::parameterId;
using engine::ParameterKind;

namespace {

const std::filesystem::path kAnimation = std::filesystem::path(QUORRAL_DATA_DIR) / "animation";

std::string controllerPath(const std::string& name) { return (kAnimation / (name + ".controller.json")).string(); }

std::set<std::string> clipFiles() {
  std::set<std::string> stems;
  for (const auto& e : std::filesystem::directory_iterator(kAnimation / "clips"))
    if (e.path().extension() == ".json") stems.insert(e.path().stem().string());
  return stems;
}

}  // namespace

TEST(ShippedAnimationTest, EveryClipReadsAndTurnsOnlyTheFiguresBonesAndMovesOnlyTheHips) {
  std::set<std::string> bones;
  for (int b = 0; b < engine::kHumanBoneCount; ++b) bones.insert(engine::humanBoneName(static_cast<engine::HumanBone>(b)));
  const auto stems = clipFiles();
  ASSERT_FALSE(stems.empty());
  engine::AnimationLibrary library;
  for (const auto& stem : stems) {
    engine::Problems problems;
    auto clip = library.clip((kAnimation / "clips" / (stem + ".json")).string(), problems);
    ASSERT_TRUE(clip) << problems.text();
    // A misspelt bone is not an error to the loader (the track just binds to nothing), so check here.
    for (const auto& t : clip->rotations) EXPECT_TRUE(bones.count(t.bone)) << stem << ": no bone \"" << t.bone << "\"";
    for (const auto& t : clip->positions) EXPECT_EQ(t.bone, "hips") << stem << ": moving a limb's position stretches it";
  }
}

TEST(ShippedAnimationTest, BothControllersLoadEveryBaseStatePlaysAClipAndEveryClipIsPlayed) {
  engine::AnimationLibrary library;
  std::set<std::string> played;
  for (const char* name : {"hero", "enemy"}) {
    engine::Problems problems;
    auto c = library.controller(controllerPath(name), problems);
    ASSERT_TRUE(c) << problems.text();
    for (std::size_t li = 0; li < c->layers.size(); ++li)
      for (const auto& s : c->layers[li].states) {
        if (s.clip) played.insert(s.clip->name);
        else EXPECT_NE(li, 0u) << name << ": base state \"" << s.name << "\" would show the rest pose";
      }
  }
  for (const auto& stem : clipFiles()) EXPECT_TRUE(played.count(stem)) << "no state plays clips/" << stem << ".json";
}

struct ParameterCase {
  const char* controller;
  const char* name;
  ParameterKind kind;
};

void PrintTo(const ParameterCase& p, std::ostream* os) { *os << p.controller << ": " << p.name; }

class ShippedParameterTest : public ::testing::TestWithParam<ParameterCase> {};

TEST_P(ShippedParameterTest, TheGamesParameterIsThereWithItsKind) {
  const ParameterCase& p = GetParam();
  engine::AnimationLibrary library;
  engine::Problems problems;
  auto c = library.controller(controllerPath(p.controller), problems);
  ASSERT_TRUE(c) << problems.text();
  int i = c->parameterIndex(parameterId(p.name));
  ASSERT_GE(i, 0) << p.controller << " has no \"" << p.name << "\"";
  EXPECT_EQ(c->parameters[static_cast<std::size_t>(i)].kind, p.kind) << p.name;
}

INSTANTIATE_TEST_SUITE_P(
    Controllers, ShippedParameterTest,
    ::testing::Values(ParameterCase{"hero", "Idle", ParameterKind::Bool}, ParameterCase{"hero", "Running", ParameterKind::Bool},
                      ParameterCase{"hero", "Walking", ParameterKind::Bool}, ParameterCase{"hero", "NormalJump", ParameterKind::Bool},
                      ParameterCase{"hero", "CustomJump", ParameterKind::Trigger}, ParameterCase{"hero", "JumpNumber", ParameterKind::Int},
                      ParameterCase{"hero", "Throw", ParameterKind::Trigger}, ParameterCase{"hero", "Rotating", ParameterKind::Bool},
                      ParameterCase{"hero", "FinishNumber", ParameterKind::Int}, ParameterCase{"hero", "Finish", ParameterKind::Trigger},
                      ParameterCase{"hero", "Kill", ParameterKind::Trigger}, ParameterCase{"enemy", "Idle", ParameterKind::Bool},
                      ParameterCase{"enemy", "Running", ParameterKind::Bool}, ParameterCase{"enemy", "Walking", ParameterKind::Bool},
                      ParameterCase{"enemy", "Jump", ParameterKind::Bool}, ParameterCase{"enemy", "Targeting", ParameterKind::Bool},
                      ParameterCase{"enemy", "Attack", ParameterKind::Trigger}, ParameterCase{"enemy", "Reloading", ParameterKind::Trigger},
                      ParameterCase{"enemy", "FinishNumber", ParameterKind::Int}, ParameterCase{"enemy", "Finish", ParameterKind::Trigger}),
    [](const auto& p) { return std::string(p.param.controller) + "_" + p.param.name; });

// What the game sets, in order, with time passing after each step; then the state the layer shows.
struct ReachCase {
  const char* what;
  const char* controller;
  std::function<void(engine::Animator&, const std::function<void()>& wait)> drive;
  int layer;
  const char* state;
};

void PrintTo(const ReachCase& c, std::ostream* os) { *os << c.controller << ": " << c.what; }

class ShippedStateTest : public ::testing::TestWithParam<ReachCase> {};

TEST_P(ShippedStateTest, WhatTheGameSetsReachesTheStateItMeans) {
  const ReachCase& c = GetParam();
  engine::Engine engine{5};
  engine::AnimationLibrary library;
  engine::Problems problems;
  auto controller = library.controller(controllerPath(c.controller), problems);
  ASSERT_TRUE(controller) << problems.text();
  engine::Humanoid figure = engine::buildHumanoid(engine.scene(), nullptr, "Figure", engine::HumanoidShape{});
  auto* animator = figure.root->addComponent<engine::Animator>();
  animator->setup(controller, figure.skeleton);
  auto wait = [&] {
    for (int i = 0; i < 6; ++i) animator->evaluate(1.0f / 60);
  };
  c.drive(*animator, wait);
  wait();
  std::string_view shown = animator->inTransition(c.layer) ? animator->nextState(c.layer) : animator->currentState(c.layer);
  EXPECT_EQ(std::string(shown), c.state);
}

namespace {

// From a run, as the game does: the run stops, the number is set and the trigger fires.
ReachCase numbered(const char* controller, const char* number, int value, const char* trigger, const char* state) {
  return {state, controller,
          [=](engine::Animator& a, const std::function<void()>& wait) {
            a.setBool(parameterId("Idle"), false);
            a.setBool(parameterId("Running"), true);
            wait();
            a.setBool(parameterId("Running"), false);
            a.setInteger(parameterId(number), value);
            a.setTrigger(parameterId(trigger));
          },
          0, state};
}

ReachCase customJump(int number, const char* state) { return numbered("hero", "JumpNumber", number, "CustomJump", state); }

ReachCase finish(const char* controller, int number, const char* state) {
  return numbered(controller, "FinishNumber", number, "Finish", state);
}

// Steps, each followed by a few frames: "Name" sets a bool, "!Name" clears it, "^Name" fires a trigger.
ReachCase setting(const char* controller, const char* what, std::vector<const char*> steps, int layer, const char* state) {
  return {what, controller,
          [steps](engine::Animator& a, const std::function<void()>& wait) {
            a.setBool(parameterId("Idle"), false);
            for (std::string_view step : steps) {
              if (step[0] == '^') a.setTrigger(parameterId(step.substr(1)));
              else if (step[0] == '!') a.setBool(parameterId(step.substr(1)), false);
              else a.setBool(parameterId(step), true);
              wait();
            }
          },
          layer, state};
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(
    Hero, ShippedStateTest,
    ::testing::Values(customJump(0, "jump_obstacle_1"), customJump(1, "jump_obstacle_2"), customJump(2, "jump_flip"),
                      customJump(3, "jump_over"), customJump(4, "jump_roll"), finish("hero", 0, "celebrate_cheer"),
                      finish("hero", 1, "celebrate_dance"), finish("hero", 2, "celebrate_flex"),
                      setting("hero", "walk", {"Walking"}, 0, "walk"),
                      setting("hero", "normal_jump", {"Running", "!Running", "NormalJump"}, 0, "jump_normal"),
                      setting("hero", "death", {"Running", "^Kill"}, 0, "death"), setting("hero", "throw", {"Running", "^Throw"}, 1, "throw"),
                      setting("hero", "rotating", {"Running", "Rotating"}, 1, "rotating")),
    [](const auto& p) { return std::string(p.param.what); });

INSTANTIATE_TEST_SUITE_P(
    Enemy, ShippedStateTest,
    ::testing::Values(setting("enemy", "walk", {"Walking"}, 0, "walk"), setting("enemy", "run", {"Running"}, 0, "run"),
                      setting("enemy", "jump", {"Running", "!Running", "Jump"}, 0, "jump"), setting("enemy", "attack", {"^Attack"}, 0, "attack"),
                      setting("enemy", "aim", {"Targeting"}, 0, "aim"), setting("enemy", "shoot", {"Targeting", "^Attack"}, 0, "shoot"),
                      setting("enemy", "reload", {"Targeting", "^Reloading"}, 0, "reload"),
                      finish("enemy", 0, "celebrate_cheer"), finish("enemy", 1, "celebrate_dance"), finish("enemy", 2, "celebrate_flex")),
    [](const auto& p) { return std::string(p.param.what); });
