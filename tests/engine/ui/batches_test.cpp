#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "tests/engine/ui/ui_fixture.h"

namespace {

using namespace engine;

struct Overlay : ui_test::UiFixture {};
using ui_test::boundsOf;

class RecordingSink : public OverlaySink {
public:
  std::vector<OverlayTexture> created;
  std::vector<std::vector<OverlayBatch>> submitted;
  TextureId createTexture(const OverlayTexture& t) override {
    created.push_back(t);
    return static_cast<TextureId>(1000 + created.size());
  }
  void updateTexture(TextureId, const OverlayTexture&) override {}
  void submit(std::vector<OverlayBatch> batches) override { submitted.push_back(std::move(batches)); }
};

std::vector<OverlayVertex> all(const std::vector<OverlayBatch>& batches) {
  std::vector<OverlayVertex> v;
  for (const auto& b : batches) v.insert(v.end(), b.vertices.begin(), b.vertices.end());
  return v;
}

TEST_F(Overlay, BatchesAreInScreenPixelsFromTheTopLeftWithTheGroupsAlpha) {
  // A 200x100 unit bar at the top of the canvas: 100x50 pixels at the top of a 540x960 screen.
  RectTransform* bar = box(canvas->node(), "Bar", {.anchorMin = {0.5f, 1}, .anchorMax = {0.5f, 1}, .pivot = {0.5f, 1},
                                                   .sizeDelta = {200, 100}});
  bar->node().getComponent<Image>()->color = {1, 0, 0, 0.8f};
  bar->node().addComponent<CanvasGroup>()->alpha = 0.5f;
  frame();
  const auto v = all(ui.batches());
  ASSERT_EQ(v.size(), 6u);
  const auto b = boundsOf(v);
  EXPECT_EQ(b.min, glm::vec2(220, 0));
  EXPECT_EQ(b.max, glm::vec2(320, 50));
  for (const auto& x : v) EXPECT_FLOAT_EQ(x.color.a, 0.4f);
  // Hidden groups draw nothing, yet their elements still take the pointer (the flags decide that).
  bar->node().getComponent<CanvasGroup>()->alpha = 0;
  frame();
  EXPECT_TRUE(all(ui.batches()).empty());
  EXPECT_TRUE(ui.isOverUI({270, 25}));
}

TEST_F(Overlay, DrawOrderFollowsTheTreeAndTheCanvasesSortOrder) {
  Canvas* top = createCanvas(engine.scene(), "Top", {.sortOrder = 3});
  box(top->node(), "TopBox", {})->node().getComponent<Image>()->color = {0, 0, 1, 1};
  auto* back = box(canvas->node(), "Back", {});
  back->node().getComponent<Image>()->color = {1, 0, 0, 1};
  box(back->node(), "Front", {})->node().getComponent<Image>()->color = {0, 1, 0, 1};
  frame();
  const auto v = all(ui.batches());
  ASSERT_EQ(v.size(), 18u);
  EXPECT_EQ(v[0].color, glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(v[6].color, glm::vec4(0, 1, 0, 1));
  EXPECT_EQ(v[12].color, glm::vec4(0, 0, 1, 1));
  EXPECT_EQ(ui.batches().size(), 1u);  // one texture (plain white): one batch
}

TEST_F(Overlay, ASinkGetsEveryTextureAndTheFramesBatchesWithItsOwnIds) {
  RecordingSink sink;
  box(canvas->node(), "Plain", {});
  createUiNode(canvas->node(), "Coin", {})->node().addComponent<Image>(ui.sprites().coin);
  frame();
  EXPECT_FALSE(ui.batches().empty());  // built headless, without a sink
  ui.setSink(&sink);
  EXPECT_GE(sink.created.size(), 11u);  // every built-in sprite, made before the sink came
  frame();
  ASSERT_EQ(sink.submitted.size(), 1u);
  const auto& batches = sink.submitted[0];
  ASSERT_EQ(batches.size(), 2u);
  EXPECT_EQ(batches[0].texture, 0u);  // plain white stays 0
  EXPECT_EQ(batches[1].texture, 1000 + ui.sprites().coin.texture);
  ui.setSink(nullptr);
  frame();
  EXPECT_EQ(sink.submitted.size(), 1u);
}

// A world-space canvas 5 m in front of a camera at the origin looking down -Z, turned to face it.
struct WorldCanvas : ui_test::UiFixture {
  Canvas* world = nullptr;
  RectTransform* right = nullptr;
  WorldCanvas() {
    world = createCanvas(engine.scene(), "HealthBar", {.mode = CanvasMode::World});
    world->getComponent<RectTransform>()->setSizeDelta({200, 40});
    world->node().setLocalScale(glm::vec3(0.01f));  // 1 unit = 1 cm
    world->node().setPosition({0, 0, -5});
    world->node().lookAt({0, 0, 0});  // its forward points at the camera
    right = box(world->node(), "Right", {.anchorMin = {1, 0.5f}, .anchorMax = {1, 0.5f}, .pivot = {1, 0.5f},
                                         .sizeDelta = {50, 40}});
    world->setWorldCamera(nullptr, [](glm::vec2 s) {
      return glm::perspective(glm::radians(60.0f), s.x / s.y, 0.1f, 100.0f) * glm::lookAt(glm::vec3(0), {0, 0, -1}, {0, 1, 0});
    });
  }
};

TEST_F(WorldCanvas, IsProjectedThroughTheCameraAndReadsLeftToRightFromItsFront) {
  frame();
  const auto b = boundsOf(all(ui.batches()));
  // 2 m wide at 5 m with a 60 degree view on 540x960: 2 / (2 * 5 * tan 30 * 540/960) * 540 px.
  const float pxPerMetre = 540 / (2 * 5 * std::tan(glm::radians(30.0f)) * 540.0f / 960.0f);
  EXPECT_NEAR(b.max.x, 270 + 1.0f * pxPerMetre, 0.5f);          // the right end of the bar is on the right
  EXPECT_NEAR(b.min.x, 270 + 0.5f * pxPerMetre, 0.5f);
  EXPECT_NEAR((b.min.y + b.max.y) * 0.5f, 480, 0.5f);
  EXPECT_FALSE(ui.isOverUI({270 + 0.75f * pxPerMetre, 480}));  // world canvases show; they take no taps
}

TEST_F(WorldCanvas, DrawsNothingBehindTheCameraOrWithoutOne) {
  world->node().setPosition({0, 0, 5});
  frame();
  EXPECT_TRUE(all(ui.batches()).empty());
  world->node().setPosition({0, 0, -5});
  world->setWorldCamera(&canvas->node(), [](glm::vec2) { return glm::mat4(1); });
  engine.scene().destroy(&canvas->node());  // the camera's owner goes
  frame();
  frame();
  EXPECT_TRUE(all(ui.batches()).empty());
}

}  // namespace
