#include <gtest/gtest.h>

#include "game/base/settings.h"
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

TEST_P(ButtonTap, RaisesOnClickAndSoundsWhenInteractableAndTicksOnlyWithVibrationOn) {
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
  // The button sounds its own tap, vibration or not.
  EXPECT_EQ(sounded, std::vector<std::string>(static_cast<std::size_t>(c.clicks), TAP_SOUND));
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

// The two switches of the top row, each over its own stored setting.
struct SwitchCase {
  const char* name;     // the switch's node
  const char* key;      // its stored key
  bool (*setting)();    // its setting
  engine::Sprite engine::BuiltinSprites::*on;
  engine::Sprite engine::BuiltinSprites::*off;
};

class SwitchTap : public Panels, public testing::WithParamInterface<SwitchCase> {};

TEST_P(SwitchTap, TurnsOverSavesAtOnceClicksAndTwoTapsRestoreIt) {
  const SwitchCase& c = GetParam();
  game().Enable(true);
  engine::Image* picture = element(c.name).getComponent<Quorral::SettingSwitch>()->targetImage.get();
  EXPECT_EQ(picture->sprite, ui.sprites().*c.on);
  tap(c.name);
  EXPECT_FALSE(c.setting());
  EXPECT_EQ(picture->sprite, ui.sprites().*c.off);
  EXPECT_EQ(saved.onDisk(c.key, -1), 0) << "a kill right after the tap must not lose the choice";
  EXPECT_TRUE(played().empty()) << "no haptic tick";
  tap(c.name);
  EXPECT_TRUE(c.setting());
  EXPECT_EQ(picture->sprite, ui.sprites().*c.on);
  EXPECT_EQ(saved.onDisk(c.key, -1), 1);
  // Each tap clicks, except the one that switches the sound off: nothing sounds then.
  const bool sound = std::string(c.key) == "Sound";
  EXPECT_EQ(sounded, std::vector<std::string>(sound ? 1 : 2, SWITCH_SOUND));
  EXPECT_TRUE(audio.enabled());
}

INSTANTIATE_TEST_SUITE_P(
    Switches, SwitchTap,
    testing::Values(SwitchCase{"VibroButton", "Vibration", &Settings::VibrationEnabled, &engine::BuiltinSprites::vibrationOn,
                               &engine::BuiltinSprites::vibrationOff},
                    SwitchCase{"SoundButton", "Sound", &Settings::SoundEnabled, &engine::BuiltinSprites::soundOn,
                               &engine::BuiltinSprites::soundOff}),
    screen_test::CaseName());

TEST_F(Panels, TheSoundSwitchOffSilencesTheAudioServiceAndTheButtons) {
  game().Enable(true);
  tap("SoundButton");
  EXPECT_FALSE(audio.enabled());
  tap("StartButton");
  EXPECT_TRUE(sounded.empty());
}

TEST_F(Panels, HidingTheVictoryWindowHidesItsCoinsPanel) {
  victory().Enable(true);
  victory().coinsPanel->Enable(true);
  victory().Enable(false);
  EXPECT_FALSE(victory().coinsPanel->IsShown());
  EXPECT_EQ(victory().coinsPanel->canvasGroup->alpha, 0.0f);
}

}  // namespace
