#include <gtest/gtest.h>

#include "engine/ui/font.h"
#include "tests/engine/ui/ui_fixture.h"
#include "tests/param_names.h"

namespace {

using test_names::PrintTo;

using namespace engine;
using ui_test::boundsOf;

struct Texts : ui_test::UiFixture {
  Text* label(const std::string& s, float size, TextAlign align, glm::vec2 rectSize = {1000, 200}) {
    auto* t = createUiNode(canvas->node(), "Label", {.sizeDelta = rectSize})->node().addComponent<Text>(s, size, align);
    return t;
  }
  UiMesh mesh(Text* t) {
    UiMesh m;
    t->populate(m);
    return m;
  }
};

TEST_F(Texts, TheFontLoadsAndMeasuresAKnownStringAboutRight) {
  Font* font = ui.font();
  ASSERT_NE(font, nullptr) << "the UI font is missing: " << kDefaultFontPath;
  // Bold capitals run about 0.7 of the size each; a space and two digits a little less.
  const float w = font->lineWidth("LEVEL 12", 100);
  EXPECT_GT(w, 420);
  EXPECT_LT(w, 620);
  EXPECT_NEAR(font->lineWidth("LEVEL 12", 200), 2 * w, 1e-3f);
  EXPECT_GT(font->lineWidth("WWWW", 100), 2 * font->lineWidth("iiii", 100));
  EXPECT_NEAR(font->lineHeight(100), 116, 6);
  // A character beyond ASCII (two bytes of UTF-8) stands as one '?'.
  EXPECT_FLOAT_EQ(font->lineWidth("x\xC3\x97" "2", 100), font->lineWidth("x?2", 100));
}

TEST_F(Texts, DrawnGlyphsSpanTheMeasuredWidth) {
  Text* t = label("LEVEL 12", 100, TextAlign::Center);
  const auto b = boundsOf(mesh(t).vertices);
  EXPECT_NEAR(b.max.x - b.min.x, t->preferredWidth(), 20);  // side bearings of the first and last glyph
  EXPECT_NEAR((b.min.x + b.max.x) * 0.5f, 0, 6);
  EXPECT_NEAR((b.min.y + b.max.y) * 0.5f, 0, 15);
}

struct AlignCase {
  TextAlign align;
  int column;  // -1 left, 0 centre, 1 right
  int row;     // 1 top, 0 middle, -1 bottom
};
void PrintTo(const AlignCase& c, std::ostream* os) { *os << "column " << c.column << ", row " << c.row; }

class Alignment : public Texts, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(Alignment, PutsTheTextAgainstTheChosenEdges) {
  const AlignCase& c = GetParam();
  Text* t = label("Hi", 80, c.align, {1000, 400});  // local x -500..500, y -200..200
  const auto b = boundsOf(mesh(t).vertices);
  const float cx = (b.min.x + b.max.x) * 0.5f, cy = (b.min.y + b.max.y) * 0.5f;
  // The edge that the alignment names lies on the rectangle's edge (less the glyphs' bearings and the
  // font's space above capitals and below the baseline).
  const float x = c.column < 0 ? b.min.x : c.column == 0 ? cx : b.max.x;
  const float y = c.row < 0 ? b.min.y : c.row == 0 ? cy : b.max.y;
  EXPECT_NEAR(x, 500.0f * static_cast<float>(c.column), 12);
  EXPECT_NEAR(y, 200.0f * static_cast<float>(c.row), 30);
}

INSTANTIATE_TEST_SUITE_P(Cases, Alignment,
                         ::testing::Values(AlignCase{TextAlign::TopLeft, -1, 1}, AlignCase{TextAlign::Center, 0, 0},
                                           AlignCase{TextAlign::BottomRight, 1, -1}, AlignCase{TextAlign::Left, -1, 0},
                                           AlignCase{TextAlign::Top, 0, 1}));

TEST_F(Texts, ShrinkToFitKeepsALongLineInsideItsRectangle) {
  Text* t = label("LEVEL 100 COMPLETED", 120, TextAlign::Center, {600, 200});
  EXPECT_GT(ui.font()->lineWidth(t->text, 120), 600);
  t->shrinkToFit = true;
  const auto b = boundsOf(mesh(t).vertices);
  EXPECT_GE(b.min.x, -302);
  EXPECT_LE(b.max.x, 302);
  EXPECT_LE(t->preferredWidth(), 600.01f);
}

TEST_F(Texts, LinesStackDownwardsAndOutlinesComeWithEachGlyphOnce) {
  Text* one = label("AB", 80, TextAlign::Center);
  Text* two = label("AB\nAB", 80, TextAlign::Center);
  const auto m1 = mesh(one), m2 = mesh(two);
  EXPECT_EQ(m2.vertices.size(), 2 * m1.vertices.size());
  const auto b1 = boundsOf(m1.vertices), b2 = boundsOf(m2.vertices);
  EXPECT_NEAR(b2.max.y - b2.min.y, (b1.max.y - b1.min.y) + ui.font()->lineHeight(80), 1);
  for (const OverlayVertex& v : m1.vertices) {
    EXPECT_EQ(v.glyph.x, 1);  // drawn from the distance field
    EXPECT_EQ(v.glyph.y, 0);  // no outline
  }
  one->outlineWidth = 4;
  one->outlineColor = {0.1f, 0.2f, 0.3f, 0.5f};
  one->shadowOffset = {0, -6};
  const auto m3 = mesh(one);
  ASSERT_EQ(m3.vertices.size(), 2 * m1.vertices.size());  // the shadow, then each glyph with its outline
  const OverlayVertex& last = m3.vertices.back();         // the text itself is drawn last, on top
  EXPECT_EQ(last.color, one->color);
  EXPECT_EQ(last.outlineColor, glm::vec4(0.1f, 0.2f, 0.3f, 0.5f * one->color.a));
  EXPECT_GT(last.glyph.y, 0);
  EXPECT_LT(last.glyph.y, 0.5f);
  EXPECT_EQ(m3.vertices.front().outlineColor.a, 0);       // the shadow has none
  // The glyphs' quads grow by the outline's width to hold it.
  const std::vector<OverlayVertex> text(m3.vertices.begin() + static_cast<long>(m1.vertices.size()), m3.vertices.end());
  const auto b3 = boundsOf(text);
  EXPECT_NEAR((b3.max.x - b3.min.x) - (b1.max.x - b1.min.x), 2 * 4, 0.5f);
  // A wider outline reaches further below the edge, within the field.
  one->outlineWidth = 8;
  EXPECT_GT(mesh(one).vertices.back().glyph.y, last.glyph.y);
}

TEST_F(Texts, LabelsDoNotTakeThePointerUnlessAsked) {
  Text* t = label("START", 80, TextAlign::Center);
  EXPECT_FALSE(ui.isOverUI({270, 480}));
  t->raycastTarget = true;
  EXPECT_TRUE(ui.isOverUI({270, 480}));
}

}  // namespace
