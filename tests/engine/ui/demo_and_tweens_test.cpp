#include <gtest/gtest.h>

#include "tests/engine/ui/ui_fixture.h"

namespace {

using namespace engine;

struct UiDemo : ui_test::UiFixture {};

TEST_F(UiDemo, TheDemoBuildsDrawsAndTakesTapsOnItsButton) {
  Canvas* demo = buildUiDemo(engine.scene().root());
  ASSERT_NE(demo, nullptr);
  frame();
  EXPECT_GT(ui.batches().size(), 2u);
  auto* taps = engine.scene().find("Taps")->getComponent<Text>();
  const auto at = ui.screenCenterOf("TapButton");
  ASSERT_TRUE(at.has_value());
  tap(*at);
  tap(*at);
  EXPECT_EQ(taps->text, "TAPS: 2");
  // The hint group lets presses through to the game view.
  EXPECT_FALSE(ui.isOverUI(*ui.screenCenterOf("Hand")));
  EXPECT_TRUE(ui.isOverUI(*ui.screenCenterOf("Panel")));
}

TEST_F(UiDemo, UiTweensDriveTheirValuesAndStopWithTheirElement) {
  auto* group = createUiNode(canvas->node(), "G")->node().addComponent<CanvasGroup>();
  RectTransform* rect = box(canvas->node(), "Box", {});
  auto* image = rect->node().getComponent<Image>();
  image->type = ImageType::Filled;
  image->fillAmount = 0;
  tween::fade(*group, 0.0f, 0.5f);
  tween::fill(*image, 0.75f, 0.5f);
  tween::color(*image, {1, 0, 0, 1}, 0.5f);
  tween::anchorPos(*rect, {100, -40}, 0.5f);
  for (int i = 0; i < 40; ++i) frame();
  EXPECT_FLOAT_EQ(group->alpha, 0);
  EXPECT_FLOAT_EQ(image->fillAmount, 0.75f);
  EXPECT_EQ(image->color, glm::vec4(1, 0, 0, 1));
  EXPECT_NEAR(rect->anchoredPosition().x, 100, 1e-3f);
  EXPECT_NEAR(rect->anchoredPosition().y, -40, 1e-3f);
  tween::fadeColorAlpha(*image, 0.0f, 1.0f);
  frame();
  engine.scene().destroy(&rect->node());
  for (int i = 0; i < 70; ++i) frame();  // nothing touches the freed image
  EXPECT_EQ(tween::activeCount(engine), 0u);
}

}  // namespace
