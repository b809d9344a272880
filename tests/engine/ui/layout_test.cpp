#include <gtest/gtest.h>

#include "tests/engine/ui/ui_fixture.h"
#include "tests/param_names.h"

namespace {

using test_names::PrintTo;

using namespace engine;

struct Layout : ui_test::UiFixture {};
using ui_test::UiFixture;

struct ScaleCase {
  glm::ivec2 screen;
  float match;
  float scale;
  glm::vec2 canvasSize;
};
void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.screen.x << "x" << c.screen.y << ", match " << c.match; }

class CanvasScaling : public UiFixture, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(CanvasScaling, ScalesTheReferenceResolutionToTheScreen) {
  const ScaleCase& c = GetParam();
  engine.setScreenSize(c.screen);
  canvas->setSettings({.matchWidthOrHeight = c.match});
  auto* rect = canvas->getComponent<RectTransform>();
  EXPECT_NEAR(canvas->scaleFactor(glm::vec2(c.screen)), c.scale, 1e-4f);
  EXPECT_NEAR(rect->size().x, c.canvasSize.x, 0.05f);
  EXPECT_NEAR(rect->size().y, c.canvasSize.y, 0.05f);
  // The canvas covers the screen exactly: its corners are the screen's corners.
  const auto corners = rect->worldCorners();
  EXPECT_NEAR(corners[0].x, 0, 1e-2f);
  EXPECT_NEAR(corners[0].y, 0, 1e-2f);
  EXPECT_NEAR(corners[2].x, c.screen.x, 1e-2f);
  EXPECT_NEAR(corners[2].y, c.screen.y, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(Screens, CanvasScaling,
                         ::testing::Values(ScaleCase{{540, 960}, 0.5f, 0.5f, {1080, 1920}},
                                           ScaleCase{{1080, 1920}, 0.5f, 1.0f, {1080, 1920}},
                                           ScaleCase{{1920, 1080}, 0.5f, 1.0f, {1920, 1080}},
                                           ScaleCase{{1920, 1080}, 0.0f, 1920.0f / 1080, {1080, 607.5f}},
                                           ScaleCase{{1920, 1080}, 1.0f, 0.5625f, {3413.33f, 1920}},
                                           ScaleCase{{720, 1600}, 0.0f, 720.0f / 1080, {1080, 2400}}));

// Where a rectangle lands on the screen, in pixels from the top-left (as input reports points).
struct RectCase {
  const char* name;
  glm::ivec2 screen;
  RectSpec placement;
  glm::vec2 topLeft, bottomRight;  // screen pixels from the top-left
};

class RectLayout : public UiFixture, public ::testing::WithParamInterface<RectCase> {};

TEST_P(RectLayout, PlacesTheRectangleByAnchorsPivotAndOffsets) {
  const RectCase& c = GetParam();
  engine.setScreenSize(c.screen);
  RectTransform* r = createUiNode(canvas->node(), "R", c.placement);
  const auto w = r->worldCorners();
  const glm::vec2 tl = ui.toScreen(glm::vec2(w[1])), br = ui.toScreen(glm::vec2(w[3]));
  EXPECT_NEAR(tl.x, c.topLeft.x, 0.01f);
  EXPECT_NEAR(tl.y, c.topLeft.y, 0.01f);
  EXPECT_NEAR(br.x, c.bottomRight.x, 0.01f);
  EXPECT_NEAR(br.y, c.bottomRight.y, 0.01f);
}

const RectSpec kTopRight{.anchorMin = {1, 1}, .anchorMax = {1, 1}, .pivot = {1, 1}, .anchoredPosition = {-40, -60},
                         .sizeDelta = {200, 100}};
const RectSpec kBottomHalf{.anchorMin = {0, 0}, .anchorMax = {1, 0.5f}, .pivot = {0.5f, 0.5f}, .sizeDelta = {-100, 0}};
const RectSpec kCentreOffset{.anchoredPosition = {100, 200}, .sizeDelta = {300, 150}};

INSTANTIATE_TEST_SUITE_P(
    Screens, RectLayout,
    ::testing::Values(RectCase{"PortraitTopRight", {540, 960}, kTopRight, {420, 30}, {520, 80}},
                      RectCase{"PortraitBottomHalf", {540, 960}, kBottomHalf, {25, 480}, {515, 960}},
                      RectCase{"PortraitCentreOffset", {540, 960}, kCentreOffset, {245, 342.5f}, {395, 417.5f}},
                      RectCase{"LandscapeTopRight", {1920, 1080}, kTopRight, {1680, 60}, {1880, 160}},
                      RectCase{"LandscapeBottomHalf", {1920, 1080}, kBottomHalf, {50, 540}, {1870, 1080}},
                      RectCase{"LandscapeCentreOffset", {1920, 1080}, kCentreOffset, {910, 265}, {1210, 415}}),
    ui_test::CaseName());

TEST_F(Layout, NestedRectanglesAnchorToTheirParentsRectangle) {
  // A 400x200 parent with its pivot at the bottom-left; a child stretched over its right half, 10 in.
  RectTransform* parent = createUiNode(canvas->node(), "P", {.pivot = {0, 0}, .sizeDelta = {400, 200}});
  RectTransform* child = createUiNode(parent->node(), "C",
                                      {.anchorMin = {0.5f, 0}, .anchorMax = {1, 1}, .pivot = {0, 0},
                                       .anchoredPosition = {10, 10}, .sizeDelta = {-20, -20}});
  EXPECT_EQ(child->size(), glm::vec2(180, 180));
  EXPECT_EQ(glm::vec2(child->node().localPosition()), glm::vec2(210, 10));
  // The parent's bottom-left is the canvas centre (1080x1920 units at scale 0.5 -> pixel 270, 480).
  const auto w = child->worldCorners();
  EXPECT_NEAR(w[0].x, 270 + 105, 1e-3f);
  EXPECT_NEAR(w[0].y, 480 + 5, 1e-3f);
  EXPECT_NEAR(w[2].x, 270 + 195, 1e-3f);
}

TEST_F(Layout, MovingANodeByWorldPositionShowsInItsAnchoredPosition) {
  RectTransform* marker = createUiNode(canvas->node(), "Marker", {.anchorMin = {0, 1}, .anchorMax = {0, 1}});
  // World positions under a screen canvas are pixels from the bottom-left: (100, 900) is 200 units right
  // of the top-left anchor and 120 units below it.
  marker->node().setPosition({100, 900, 0});
  EXPECT_NEAR(marker->anchoredPosition().x, 200, 1e-3f);
  EXPECT_NEAR(marker->anchoredPosition().y, -120, 1e-3f);
  marker->setAnchoredPosition({50, -50});
  EXPECT_NEAR(marker->node().position().x, 25, 1e-3f);
  EXPECT_NEAR(marker->node().position().y, 935, 1e-3f);
}

TEST_F(Layout, AScreenResizeKeepsEachRectangleAtItsAnchor) {
  RectTransform* corner = createUiNode(canvas->node(), "Corner", kTopRight);
  RectTransform* moved = createUiNode(canvas->node(), "Moved", kTopRight);
  moved->setAnchoredPosition({-300, -500});
  frame();
  engine.setScreenSize({1920, 1080});
  frame();
  EXPECT_EQ(corner->anchoredPosition(), glm::vec2(-40, -60));
  EXPECT_EQ(moved->anchoredPosition(), glm::vec2(-300, -500));
  EXPECT_NEAR(ui.toScreen(glm::vec2(corner->worldCorners()[2])).x, 1880, 1e-2f);
  EXPECT_NEAR(ui.toScreen(glm::vec2(corner->worldCorners()[2])).y, 60, 1e-2f);
}

TEST_F(Layout, ChangingAnchorsOrPivotKeepsTheAnchoredPosition) {
  RectTransform* r = createUiNode(canvas->node(), "R", {.anchoredPosition = {30, 40}, .sizeDelta = {100, 100}});
  r->setAnchors({0, 0}, {0, 0});
  EXPECT_EQ(r->anchoredPosition(), glm::vec2(30, 40));
  EXPECT_NEAR(r->worldCorners()[0].x, (30 - 50) * 0.5f, 1e-3f);  // the pivot sits 30 units from the left edge
  r->setPivot({0, 0});
  EXPECT_EQ(r->anchoredPosition(), glm::vec2(30, 40));
  EXPECT_NEAR(r->worldCorners()[0].x, 30 * 0.5f, 1e-3f);
}

}  // namespace
