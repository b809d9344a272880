#include <gtest/gtest.h>

#include "tests/engine/ui/ui_fixture.h"
#include "tests/param_names.h"

namespace {

using test_names::PrintTo;

using namespace engine;

struct Images : ui_test::UiFixture {};
using ui_test::boundsOf;

// A 400x100 image centred on its node (local x -200..200, y -50..50).
struct Filled : ui_test::UiFixture {
  Image* image;
  Filled() {
    image = createUiNode(canvas->node(), "Bar", {.sizeDelta = {400, 100}})->node().addComponent<Image>();
    image->type = ImageType::Filled;
  }
  UiMesh mesh() {
    UiMesh m;
    image->populate(m);
    return m;
  }
};

float area(const UiMesh& m) {
  float a = 0;
  for (std::size_t i = 0; i + 2 < m.vertices.size(); i += 3) {
    const glm::vec2 p = m.vertices[i].position, q = m.vertices[i + 1].position, r = m.vertices[i + 2].position;
    a += std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
  }
  return a;
}

struct LinearCase {
  const char* name;
  FillMethod method;
  bool fromEnd;
  float amount;
  glm::vec2 min, max;
};

class LinearFill : public Filled, public ::testing::WithParamInterface<LinearCase> {};

TEST_P(LinearFill, CoversTheFilledPartOfTheRectangle) {
  const LinearCase& c = GetParam();
  image->fillMethod = c.method;
  image->fillFromEnd = c.fromEnd;
  image->fillAmount = c.amount;
  const auto b = boundsOf(mesh().vertices);
  EXPECT_EQ(b.min, c.min);
  EXPECT_EQ(b.max, c.max);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LinearFill,
    ::testing::Values(LinearCase{"LeftQuarter", FillMethod::Horizontal, false, 0.25f, {-200, -50}, {-100, 50}},
                      LinearCase{"RightQuarter", FillMethod::Horizontal, true, 0.25f, {100, -50}, {200, 50}},
                      LinearCase{"BottomHalf", FillMethod::Vertical, false, 0.5f, {-200, -50}, {200, 0}},
                      LinearCase{"TopHalf", FillMethod::Vertical, true, 0.5f, {-200, 0}, {200, 50}},
                      LinearCase{"Full", FillMethod::Horizontal, false, 1.0f, {-200, -50}, {200, 50}},
                      LinearCase{"OverfullIsFull", FillMethod::Horizontal, false, 1.7f, {-200, -50}, {200, 50}}),
    ui_test::CaseName());

TEST_F(Filled, AnEmptyFillDrawsNothing) {
  for (FillMethod m : {FillMethod::Horizontal, FillMethod::Vertical, FillMethod::Radial360}) {
    image->fillMethod = m;
    image->fillAmount = 0;
    EXPECT_TRUE(mesh().vertices.empty());
    image->fillAmount = -0.5f;
    EXPECT_TRUE(mesh().vertices.empty());
  }
}

TEST_F(Filled, AFilledBarKeepsItsRoundedEndsAndClipsTheTextureWithTheGeometry) {
  image->sprite = ui.sprites().bar;  // 96x64 px with 32 px borders: ends 32 units wide
  image->fillAmount = 0.5f;
  const UiMesh m = mesh();
  const auto b = boundsOf(m.vertices);
  EXPECT_FLOAT_EQ(b.min.x, -200);
  EXPECT_FLOAT_EQ(b.max.x, 0);
  // The left end keeps the sprite's whole left border: texture u from 0 to 1/3 over x -200..-168.
  for (const auto& v : m.vertices) {
    if (v.position.x == -168) {
      EXPECT_NEAR(v.uv.x, 1.0f / 3, 1e-5f);
    }
    if (v.position.x == -200) {
      EXPECT_NEAR(v.uv.x, 0.0f, 1e-5f);
    }
  }
}

struct RadialCase {
  const char* name;
  float amount;
  bool clockwise;
};

class RadialFill : public Filled, public ::testing::WithParamInterface<RadialCase> {};

TEST_P(RadialFill, SweepsFromTheTopAndCoversItsShareOfASquare) {
  const RadialCase& c = GetParam();
  image->getComponent<RectTransform>()->setSizeDelta({200, 200});
  image->fillMethod = FillMethod::Radial360;
  image->fillClockwise = c.clockwise;
  image->fillAmount = c.amount;
  const UiMesh m = mesh();
  // On a square every eighth of the turn ends on a corner or an edge's middle, so area = share.
  EXPECT_NEAR(area(m), 200 * 200 * c.amount, 1e-2f);
  if (c.amount <= 0.25f) {  // the first quarter: upper right clockwise, upper left anticlockwise
    const auto b = boundsOf(m.vertices);
    EXPECT_GE(b.min.y, -1e-3f);
    if (c.clockwise) {
      EXPECT_GE(b.min.x, -1e-3f);
    } else {
      EXPECT_LE(b.max.x, 1e-3f);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, RadialFill,
                         ::testing::Values(RadialCase{"Eighth", 0.125f, true}, RadialCase{"Quarter", 0.25f, true},
                                           RadialCase{"QuarterAnticlockwise", 0.25f, false}, RadialCase{"Half", 0.5f, true},
                                           RadialCase{"FiveEighthsAnticlockwise", 0.625f, false},
                                           RadialCase{"Full", 1.0f, true}),
                         ui_test::CaseName());

TEST_F(Images, ASlicedPanelKeepsItsCornersAtAnySize) {
  auto* panel = createUiNode(canvas->node(), "Panel", {.sizeDelta = {900, 300}})->node().addComponent<Image>(ui.sprites().panel);
  ASSERT_EQ(panel->type, ImageType::Sliced);
  UiMesh m;
  panel->populate(m);
  EXPECT_EQ(m.vertices.size(), 9u * 6);
  // The corner cells are the sprite's border wide (62 px -> 62 units), whatever the panel's size.
  int cornerVertices = 0;
  for (const auto& v : m.vertices)
    if (v.position == glm::vec2(-450 + 62, 150 - 62)) ++cornerVertices;
  EXPECT_GT(cornerVertices, 0);
  // Smaller than its borders, the picture shrinks them in proportion instead of overlapping.
  panel->getComponent<RectTransform>()->setSizeDelta({62, 62});
  m.vertices.clear();
  panel->populate(m);
  const auto b = boundsOf(m.vertices);
  EXPECT_EQ(b.min, glm::vec2(-31, -31));
  EXPECT_EQ(b.max, glm::vec2(31, 31));
}

TEST_F(Images, AnImageThatKeepsItsAspectIsCentredInItsRectangle) {
  auto* coin = createUiNode(canvas->node(), "Coin", {.sizeDelta = {400, 100}})->node().addComponent<Image>(ui.sprites().coin);
  coin->preserveAspect = true;
  UiMesh m;
  coin->populate(m);
  const auto b = boundsOf(m.vertices);
  EXPECT_EQ(b.min, glm::vec2(-50, -50));
  EXPECT_EQ(b.max, glm::vec2(50, 50));
}

}  // namespace
