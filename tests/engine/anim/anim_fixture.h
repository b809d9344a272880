// A tiny figure for the animator tests: hips -> thigh, hips -> spine -> arm, with a controller read from
// text whose clips hold one pose each, so that every bone angle the tests expect is exact.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/anim/anim.h"
#include "engine/core/core.h"

namespace animtest {

constexpr float kFrame = 1.0f / 60;

// Clips: one key each (a held pose) of degrees about X for the thigh and about Z for the arm.
inline std::string poseClip(float thighX, float armZ, float length = 0.5f, bool loop = false) {
  return "{\"length\": " + std::to_string(length) + ", \"loop\": " + (loop ? "true" : "false") +
         ", \"rotations\": {\"thigh\": [[0, " + std::to_string(thighX) + ", 0, 0]], \"arm\": [[0, 0, 0, " +
         std::to_string(armZ) + "]]}}";
}

inline const char* kController = R"({
  "parameters": [
    {"name": "Running", "kind": "bool"},
    {"name": "JumpNumber", "kind": "int"},
    {"name": "CustomJump", "kind": "trigger"},
    {"name": "Throw", "kind": "trigger"}
  ],
  "layers": [
    {"name": "Base", "default": "idle",
     "states": [{"name": "idle", "clip": "idle"}, {"name": "run", "clip": "run"},
                {"name": "jump0", "clip": "jump0"}, {"name": "jump1", "clip": "jump1"}],
     "transitions": [
       {"from": "*", "to": "jump0", "when": ["CustomJump", "JumpNumber == 0"], "duration": 0},
       {"from": "*", "to": "jump1", "when": ["CustomJump", "JumpNumber == 1"], "duration": 0},
       {"from": "idle", "to": "run", "when": ["Running"], "duration": 0.5},
       {"from": "run", "to": "idle", "when": ["!Running"], "duration": 0},
       {"from": ["jump0", "jump1"], "to": "idle", "exitTime": 1, "duration": 0}
     ]},
    {"name": "Arms", "weight": 0, "mask": ["spine", "arm"], "default": "none",
     "states": [{"name": "none"}, {"name": "throw", "clip": "throw"}],
     "transitions": [
       {"from": "none", "to": "throw", "when": ["Throw"], "duration": 0},
       {"from": "throw", "to": "none", "exitTime": 1, "duration": 0}
     ]}
  ]
})";

inline std::shared_ptr<engine::Controller> controllerFrom(const std::string& text, engine::Problems& problems) {
  static const std::map<std::string, std::string> clips = {
      {"idle", poseClip(0, 0, 1, true)},   {"run", poseClip(30, 10, 1, true)}, {"jump0", poseClip(60, 0, 1)},
      {"jump1", poseClip(-60, 0, 1)},         {"throw", poseClip(45, 90)}};
  engine::ClipResolver resolve = [](const std::string& name, engine::DataReader& state,
                                    std::string_view key) -> std::shared_ptr<const engine::Clip> {
    auto it = clips.find(name);
    if (it == clips.end()) {
      state.fail(key, "no clip " + name);
      return nullptr;
    }
    return engine::parseClip(it->second, name + ".json", state.problems());
  };
  return engine::parseController(text, "test.controller.json", resolve, problems);
}

// Degrees of a rotation about one axis (the test clips turn each bone about one axis only).
inline float degreesAbout(const glm::quat& q, int axis) {
  glm::quat p = q.w < 0 ? -q : q;
  return glm::degrees(2.0f * std::atan2(p[axis], p.w));
}

class AnimatorTest : public ::testing::Test {
protected:
  engine::Engine engine{3};
  engine::Node* root = nullptr;
  engine::Node* hips = nullptr;
  engine::Node* thigh = nullptr;
  engine::Node* spine = nullptr;
  engine::Node* arm = nullptr;
  engine::Animator* animator = nullptr;

  void SetUp() override {
    auto& s = engine.scene();
    root = s.createNode("figure");
    hips = s.createNode("hips", root);
    thigh = s.createNode("thigh", hips);
    spine = s.createNode("spine", hips);
    arm = s.createNode("arm", spine);
    thigh->setLocalPosition({0.1f, -0.1f, 0});
    arm->setLocalPosition({0.2f, 0.4f, 0});
    engine::Skeleton skeleton;
    for (auto* n : {hips, thigh, spine, arm}) skeleton.addBone(n);
    engine::Problems problems;
    auto controller = controllerFrom(kController, problems);
    ASSERT_TRUE(controller) << problems.text();
    animator = root->addComponent<engine::Animator>();
    animator->setup(controller, skeleton);
  }

  void run(float seconds) {
    for (float t = 0; t < seconds - 1e-4f; t += kFrame) animator->evaluate(kFrame);
  }
  float thighX() const { return degreesAbout(thigh->localRotation(), 0); }
  float armZ() const { return degreesAbout(arm->localRotation(), 2); }
};

}  // namespace animtest
