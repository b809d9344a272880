#include <gtest/gtest.h>

#include "tests/engine/ui/ui_fixture.h"
#include "tests/param_names.h"

namespace {

using test_names::PrintTo;

using namespace engine;

// Two buttons, A above B, on a 540x960 screen; nothing else takes the pointer.
struct Taps : ui_test::UiFixture {
  Counted a, b;
  Taps() {
    button(a, canvas->node(), "A", {.anchoredPosition = {0, 300}, .sizeDelta = {400, 200}});
    button(b, canvas->node(), "B", {.anchoredPosition = {0, -300}, .sizeDelta = {400, 200}});
  }
  const glm::vec2 atA{270, 330}, atB{270, 630}, empty{270, 900};
};

TEST_F(Taps, ATapOnAButtonIsDeliveredToItAndCountsAsOverTheUi) {
  frame(pointerPress(atA));
  EXPECT_TRUE(ui.isPointerOverUI());  // the game must not take this press for a press on its view
  EXPECT_EQ(a.clicks, 0);             // a press alone is no tap
  frame(pointerRelease(atA));
  EXPECT_EQ(a.clicks, 1);
  EXPECT_EQ(b.clicks, 0);
  frame(pointerPress(empty));
  EXPECT_FALSE(ui.isPointerOverUI());
  frame(pointerRelease(empty));
  EXPECT_EQ(a.clicks + b.clicks, 1);
}

TEST_F(Taps, PressOnOneButtonAndReleaseOnAnotherIsNoTap) {
  frame(pointerPress(atA));
  frame(pointerHold(atB));
  frame(pointerRelease(atB));
  frame(pointerPress(atB));
  frame(pointerRelease(atA));
  EXPECT_EQ(a.clicks, 0);
  EXPECT_EQ(b.clicks, 0);
}

TEST_F(Taps, APressAndReleaseWithinOneFrameIsATap) {
  frame(pointerTap(atB));
  EXPECT_EQ(b.clicks, 1);
}

TEST_F(Taps, TheElementHitMayBeAChildOfTheReceiver) {
  // The button's own picture does not take the pointer; its caption's background does.
  a.rect->node().getComponent<Image>()->raycastTarget = false;
  box(a.rect->node(), "Caption", {.sizeDelta = {100, 50}});
  tap(atA);
  EXPECT_EQ(a.clicks, 1);
  tap(atA + glm::vec2(80, 0));  // on the button, off the caption: nothing takes the pointer there
  EXPECT_EQ(a.clicks, 1);
}

struct CoverCase {
  const char* name;
  bool blocksRaycasts;
  bool interactable;
  bool tapReachesA;
  bool overUi;  // over the cover, away from the buttons
};

class CoveredTaps : public Taps, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(CoveredTaps, AFullScreenPanelInFrontTakesTapsOnlyWhenItBlocksRaycasts) {
  const CoverCase& c = GetParam();
  RectTransform* cover = box(canvas->node(), "Cover", stretchFull());  // a later sibling: in front
  auto* group = cover->node().addComponent<CanvasGroup>();
  group->blocksRaycasts = c.blocksRaycasts;
  group->interactable = c.interactable;
  tap(atA);
  EXPECT_EQ(a.clicks, c.tapReachesA ? 1 : 0);
  frame(pointerPress(empty));
  EXPECT_EQ(ui.isPointerOverUI(), c.overUi);
}

INSTANTIATE_TEST_SUITE_P(Cases, CoveredTaps,
                         ::testing::Values(CoverCase{"Blocking", true, true, false, true},
                                           CoverCase{"LetsThrough", false, true, true, false},
                                           CoverCase{"LetsThroughNotInteractable", false, false, true, false}),
                         ui_test::CaseName());

TEST_F(Taps, AButtonUnderANonInteractableGroupIsHitButNotTapped) {
  Node& window = createUiNode(canvas->node(), "Window", stretchFull())->node();
  a.rect->node().setParent(&window, true);
  auto* group = window.addComponent<CanvasGroup>();
  group->interactable = false;
  tap(atA);
  EXPECT_EQ(a.clicks, 0);
  frame(pointerHold(atA));
  EXPECT_TRUE(ui.isPointerOverUI());
  group->interactable = true;
  tap(atA);
  EXPECT_EQ(a.clicks, 1);
}

TEST_F(Taps, ElementsUnderAGroupThatLetsThePointerThroughAreNotHit) {
  auto* group = a.rect->node().addComponent<CanvasGroup>();
  group->blocksRaycasts = false;
  frame(pointerPress(atA));
  EXPECT_FALSE(ui.isPointerOverUI());
  frame(pointerRelease(atA));
  EXPECT_EQ(a.clicks, 0);
}

TEST_F(Taps, InactiveAndDisabledElementsAreNotHit) {
  a.rect->node().setActive(false);
  b.rect->node().getComponent<Image>()->setEnabled(false);
  for (glm::vec2 p : {atA, atB}) {
    tap(p);
    EXPECT_FALSE(ui.isOverUI(p));
  }
  EXPECT_EQ(a.clicks + b.clicks, 0);
}

TEST_F(Taps, TheLaterSiblingIsInFront) {
  Counted front;
  button(front, canvas->node(), "Front", {.anchoredPosition = {0, 300}, .sizeDelta = {200, 200}});
  tap(atA);
  EXPECT_EQ(front.clicks, 1);
  EXPECT_EQ(a.clicks, 0);
  tap(atA + glm::vec2(75, 0));  // on A, beside the front button
  EXPECT_EQ(a.clicks, 1);
}

TEST_F(Taps, ACanvasWithAHigherSortOrderIsInFrontWhateverItsPlaceInTheScene) {
  Canvas* below = createCanvas(engine.scene(), "Below", {.sortOrder = -1});
  Counted hidden;
  button(hidden, below->node(), "Hidden", {.anchoredPosition = {0, 300}, .sizeDelta = {400, 200}});
  Canvas* above = createCanvas(engine.scene(), "Above", {.sortOrder = 5});
  Counted popup;
  button(popup, above->node(), "Popup", {.anchoredPosition = {0, -300}, .sizeDelta = {400, 200}});
  tap(atA);
  tap(atB);
  EXPECT_EQ(a.clicks, 1);       // the default canvas (order 0) is in front of "Below"
  EXPECT_EQ(hidden.clicks, 0);
  EXPECT_EQ(popup.clicks, 1);   // "Above" is in front of the default canvas
  EXPECT_EQ(b.clicks, 0);
}

TEST_F(Taps, AButtonDestroyedBetweenPressAndReleaseGetsNothing) {
  frame(pointerPress(atA));
  engine.scene().destroy(&a.rect->node());
  frame(pointerRelease(atA));
  EXPECT_EQ(a.clicks, 0);
}

TEST_F(Taps, ANonInteractableButtonIgnoresTaps) {
  a.button->interactable = false;
  tap(atA);
  EXPECT_EQ(a.clicks, 0);
}

TEST_F(Taps, ScriptsFindAButtonsCentreByName) {
  const auto c = ui.screenCenterOf("B");
  ASSERT_TRUE(c.has_value());
  EXPECT_NEAR(c->x, atB.x, 1e-3f);
  EXPECT_NEAR(c->y, atB.y, 1e-3f);
  EXPECT_FALSE(ui.screenCenterOf("Nobody").has_value());
}

TEST_F(Taps, TheTapEventNamesTheReceiver) {
  std::vector<std::string> names;
  auto sub = ui.onTap.listen([&](Node* n) { names.push_back(n->name()); });
  tap(atB);
  EXPECT_EQ(names, std::vector<std::string>{"B"});
}

}  // namespace
