#include <gtest/gtest.h>

#include <functional>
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

// The renderer picks the text program by the batch's kind, never by guessing from its vertices.
TEST_F(Overlay, AGlyphBatchSaysItIsTextAndAPanelsDoesNot) {
  box(canvas->node(), "Panel", {});
  auto* label = createUiNode(canvas->node(), "Label", {.sizeDelta = {300, 80}});
  label->node().addComponent<Text>("LEVEL 3", 48.0f);
  box(canvas->node(), "Over", {});
  frame();
  const auto& batches = ui.batches();
  ASSERT_EQ(batches.size(), 3u);
  EXPECT_FALSE(batches[0].text);
  EXPECT_TRUE(batches[1].text);
  EXPECT_FALSE(batches[2].text);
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

// The renderer skips the 3D frame under the overlay's opaque rectangles: only what surely hides it counts.
TEST(OverlayOpaqueRects, AreTheUnfadedUprightSolidPartsInWindowPixels) {
  struct Screen : ui_test::UiFixture {
    void TestBody() override {}
  };
  using Setup = std::function<void(Image&, Node&, const BuiltinSprites&)>;
  const glm::vec4 whole(170, 405, 370, 555);  // a 400x300 unit box in the middle: 200x150 pixels
  const glm::vec4 middle(201, 436, 339, 524);  // the panel's 62-pixel borders are 31 pixels on screen
  const struct {
    const char* name;
    Setup setup;
    std::vector<glm::vec4> expected;
  } cases[] = {
      {"plain white", [](Image&, Node&, const BuiltinSprites&) {}, {whole}},
      {"faded colour", [](Image& i, Node&, const BuiltinSprites&) { i.color.a = 0.9f; }, {}},
      {"faded group", [](Image&, Node& n, const BuiltinSprites&) { n.addComponent<CanvasGroup>()->alpha = 0.5f; }, {}},
      {"sliced panel: its middle", [](Image& i, Node&, const BuiltinSprites& s) { i.sprite = s.panel, i.type = ImageType::Sliced; }, {middle}},
      {"sliced soft shadow", [](Image& i, Node&, const BuiltinSprites& s) { i.sprite = s.softShadow, i.type = ImageType::Sliced; }, {}},
      {"filled bar", [](Image& i, Node&, const BuiltinSprites& s) { i.sprite = s.bar, i.type = ImageType::Filled; }, {}},
      {"simple disc", [](Image& i, Node&, const BuiltinSprites& s) { i.sprite = s.circle; }, {}},
      {"rotated", [](Image&, Node& n, const BuiltinSprites&) { n.setLocalEulerDegrees({0, 0, 10}); }, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Screen s;
    RectTransform* r = s.box(s.canvas->node(), "Box", {.sizeDelta = {400, 300}});
    c.setup(*r->node().getComponent<Image>(), r->node(), s.ui.sprites());
    s.frame();
    std::vector<glm::vec4> rects;
    for (const auto& b : s.ui.batches()) rects.insert(rects.end(), b.opaqueRects.begin(), b.opaqueRects.end());
    ASSERT_EQ(rects.size(), c.expected.size());
    for (std::size_t k = 0; k < rects.size(); ++k)
      for (int a = 0; a < 4; ++a) EXPECT_NEAR(rects[k][a], c.expected[k][a], 0.01f);
  }
}
