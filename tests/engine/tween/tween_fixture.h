// A headless engine with a few nodes, stepped at 60 frames per second, for the tween tests.
#pragma once

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <string>

#include "engine/core/core.h"
#include "engine/tween/tween.h"

namespace tweentest {

constexpr double kFrame = 1.0 / 60;

class TweenTest : public ::testing::Test {
protected:
  engine::Engine engine{7};

  engine::Node& node(const std::string& name = "n", const glm::vec3& at = glm::vec3(0)) {
    engine::Node* n = engine.scene().createNode(name);
    n->setPosition(at);
    return *n;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(kFrame);
  }
};

// A component whose value tweens write; its lifetime bounds theirs.
struct Holder : engine::Component {
  float value = 0;
  int writes = 0;
};

}  // namespace tweentest
