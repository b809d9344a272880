// Shared fixture of the render tests: a headless engine on the virtual portrait screen.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/render/render.h"

namespace render_test {

constexpr double FRAME = 1.0 / 60;

class RenderTest : public testing::Test {
protected:
  engine::Engine engine{3};
  engine::Scene& scene = engine.scene();

  RenderTest() { engine.setScreenSize({540, 960}); }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(FRAME);
  }
  engine::Camera* camera(glm::vec3 at, glm::vec3 lookAt) {
    engine::Node* n = scene.createNode("Camera");
    n->setPosition(at);
    n->lookAt(lookAt);
    return n->addComponent<engine::Camera>();
  }
};

}  // namespace render_test
