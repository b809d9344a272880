// A headless engine with a screen canvas on a 540x960 screen (half the 1080x1920 reference), and
// helpers to place elements and feed the pointer frame by frame.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"

namespace ui_test {

struct UiFixture : ::testing::Test {
  engine::Engine engine;
  engine::UiSystem& ui = engine.system<engine::UiSystem>();
  engine::Input& input = engine.system<engine::Input>();
  engine::Canvas* canvas = nullptr;

  UiFixture() {
    engine.setScreenSize({540, 960});
    canvas = engine::createCanvas(engine.scene(), "Canvas");
  }

  // A plain image (a raycast target) under parent.
  engine::RectTransform* box(engine::Node& parent, const std::string& name, const engine::RectSpec& placement) {
    engine::RectTransform* r = engine::createUiNode(parent, name, placement);
    r->node().addComponent<engine::Image>();
    return r;
  }

  // A button that counts its clicks.
  struct Counted {
    engine::RectTransform* rect;
    engine::Button* button;
    int clicks = 0;
    engine::Subscription sub;
  };
  void button(Counted& c, engine::Node& parent, const std::string& name, const engine::RectSpec& placement) {
    c.rect = box(parent, name, placement);
    c.button = c.rect->node().addComponent<engine::Button>();
    c.sub = c.button->onClick.listen([&c] { ++c.clicks; });
  }

  glm::vec2 centerOf(engine::RectTransform* r) { return *ui.screenCenterOf(r->node()); }

  void frame(const engine::InputSnapshot& s = {}) {
    input.set(s);
    engine.frame(1.0 / 60);
  }
  void tap(glm::vec2 at) {
    frame(engine::pointerPress(at));
    frame(engine::pointerRelease(at));
  }
};

// Names parameterised cases by their `name` field.
struct CaseName {
  template <class P>
  std::string operator()(const ::testing::TestParamInfo<P>& info) const {
    return info.param.name;
  }
};

// Bounds of a mesh's vertex positions.
struct Bounds {
  glm::vec2 min{1e30f}, max{-1e30f};
};
inline Bounds boundsOf(const std::vector<engine::OverlayVertex>& vs) {
  Bounds b;
  for (const auto& v : vs) b.min = glm::min(b.min, v.position), b.max = glm::max(b.max, v.position);
  return b;
}

}  // namespace ui_test
