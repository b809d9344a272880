#include <gtest/gtest.h>

#include "game/flow/settings.h"
#include "tests/game/ui/screen_fixture.h"
#include "tests/param_names.h"

namespace {

using test_names::PrintTo;

using namespace Quorral;
using screen_test::ScreenFixture;

struct Panels : ScreenFixture {
  Panels() { frame(); }  // the windows start hidden
};

TEST_F(Panels, EveryWindowStartsHiddenAndTakesNoTaps) {
  for (CanvasGroupBased* w : {static_cast<CanvasGroupBased*>(&game()), static_cast<CanvasGroupBased*>(&victory()),
                              static_cast<CanvasGroupBased*>(&losing())}) {
    EXPECT_FALSE(w->IsShown()) << w->node().name();
    EXPECT_EQ(w->canvasGroup->alpha, 0.0f) << w->node().name();
    EXPECT_FALSE(w->canvasGroup->blocksRaycasts) << w->node().name();
  }
  // A press where the start button would be reaches the game view, so the lasso may throw there.
  EXPECT_FALSE(ui.isOverUI(centreOf("StartButton")));
  game().Enable(true);
  EXPECT_TRUE(ui.isOverUI(centreOf("StartButton")));
}

TEST_F(Panels, EnableFalseHidesInTheSameFrameAndTellsListeners) {
  game().Enable(true);
  std::vector<bool> told;
  auto sub = game().OnEnableAll.listen([&](bool v) { told.push_back(v); });
  game().Enable(false);
  EXPECT_FALSE(game().IsShown());
  EXPECT_EQ(game().canvasGroup->alpha, 0.0f);
  EXPECT_FALSE(game().canvasGroup->interactable);
  EXPECT_EQ(told, std::vector<bool>{false});
}

TEST_F(Panels, AFadeSetsTheFlagsAtOnceAndALaterEnableIsNotUndoneByIt) {
  game().Enable(true, 0.5f);
  EXPECT_TRUE(game().IsShown());
  EXPECT_TRUE(game().canvasGroup->blocksRaycasts);
  EXPECT_EQ(game().canvasGroup->alpha, 0.0f);
  seconds(0.25);
  EXPECT_GT(game().canvasGroup->alpha, 0.2f);
  game().Enable(false);
  seconds(0.5);
  EXPECT_EQ(game().canvasGroup->alpha, 0.0f) << "the fade-in kept running over the hide";
}

TEST_F(Panels, EnableInteractableFalseLeavesThePanelVisibleButUntappable) {
  game().Enable(true);
  int clicks = 0;
  auto sub = game().StartButton()->OnClick.listen([&] { ++clicks; });
  game().EnableInteractable(false);
  tap("StartButton");
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(game().canvasGroup->alpha, 1.0f);
  EXPECT_TRUE(game().IsShown());
}

struct ButtonCase {
  const char* name;
  bool interactable;
  bool vibration;
  int clicks;
  int ticks;
};

class ButtonTap : public Panels, public testing::WithParamInterface<ButtonCase> {};

TEST_P(ButtonTap, RaisesOnClickWhenInteractableAndTicksOnlyWithVibrationOn) {
  const ButtonCase& c = GetParam();
  Settings::VibrationEnabled(c.vibration);
  game().Enable(true);
  MyButton* start = game().StartButton();
  start->SetInteractable(c.interactable);
  int clicks = 0;
  std::size_t hapticsAtClick = 99;
  auto sub = start->OnClick.listen([&] {
    ++clicks;
    hapticsAtClick = played().size();
  });
  tap("StartButton");
  EXPECT_EQ(clicks, c.clicks);
  ASSERT_EQ(played().size(), static_cast<std::size_t>(c.ticks));
  if (c.ticks) {
    EXPECT_EQ(played()[0].preset, engine::HapticPreset::LightImpact);
    EXPECT_EQ(hapticsAtClick, 0u) << "listeners run before the tick";
  }
  EXPECT_EQ(start->getComponent<engine::Image>()->color, c.interactable ? glm::vec4(1) : glm::vec4(0.5f, 0.5f, 0.5f, 1));
}

INSTANTIATE_TEST_SUITE_P(Cases, ButtonTap,
                         testing::Values(ButtonCase{"VibrationOn", true, true, 1, 1},
                                         ButtonCase{"VibrationOff", true, false, 1, 0},
                                         ButtonCase{"NotInteractable", false, true, 0, 0}),
                         screen_test::CaseName());

TEST_F(Panels, AButtonSinksWhileHeldAndComesBackOnRelease) {
  game().Enable(true);
  const glm::vec2 at = centreOf("StartButton");
  engine::Node& button = element("StartButton");
  frame(engine::pointerPress(at));
  frame(engine::pointerHold(at));
  EXPECT_FLOAT_EQ(button.localScale().x, MyButton::PRESSED_SCALE);
  frame(engine::pointerRelease(at));
  frame();
  EXPECT_FLOAT_EQ(button.localScale().x, 1.0f);
}

TEST_F(Panels, TheVibrationSwitchTurnsOverSavesAtOnceAndTwoTapsRestoreIt) {
  game().Enable(true);
  auto* sw = element("VibroButton").getComponent<VibroButton>();
  const engine::Sprite on = sw->targetImage->sprite;
  EXPECT_EQ(on, ui.sprites().vibrationOn);
  tap("VibroButton");
  EXPECT_FALSE(Settings::VibrationEnabled());
  EXPECT_EQ(sw->targetImage->sprite, ui.sprites().vibrationOff);
  EXPECT_EQ(saved.onDisk("Vibration", -1), 0) << "a kill right after the tap must not lose the choice";
  EXPECT_TRUE(played().empty());
  tap("VibroButton");
  EXPECT_TRUE(Settings::VibrationEnabled());
  EXPECT_EQ(sw->targetImage->sprite, on);
  EXPECT_EQ(saved.onDisk("Vibration", -1), 1);
}

TEST_F(Panels, HidingTheVictoryWindowHidesItsCoinsPanel) {
  victory().Enable(true);
  victory().coinsPanel->Enable(true);
  victory().Enable(false);
  EXPECT_FALSE(victory().coinsPanel->IsShown());
  EXPECT_EQ(victory().coinsPanel->canvasGroup->alpha, 0.0f);
}

}  // namespace
