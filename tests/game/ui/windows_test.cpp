#include <gtest/gtest.h>

#include <set>

#include "game/base/statistics.h"
#include "tests/game/ui/screen_fixture.h"
#include "tests/param_names.h"

namespace {

using test_names::PrintTo;

using namespace Quorral;
using screen_test::ScreenFixture;

struct Windows : ScreenFixture {
  Windows() { frame(); }
  engine::Text& text(const std::string& path) { return *element(path).getComponent<engine::Text>(); }
  glm::vec3 markerAt() { return game().progressIndicator->position(); }
};

TEST_F(Windows, TheGameWindowShowsTheStoredLevelAndItsSuccessorOnTheBar) {
  game().Enable(true);
  EXPECT_EQ(game().currentLevelText->text, "LEVEL 1");
  EXPECT_EQ(game().currentLevelOnProgressbar->text, "1");
  EXPECT_EQ(game().nextLevelOnProgressbar->text, "2");
  Statistics::Level(2);
  game().Enable(true);
  EXPECT_EQ(game().currentLevelText->text, "LEVEL 2");
  EXPECT_EQ(game().currentLevelOnProgressbar->text, "2");
  EXPECT_EQ(game().nextLevelOnProgressbar->text, "3");
}

struct BarCase {
  const char* name;
  LevelProgress report;
  float fill;
};

class ProgressBar : public Windows, public testing::WithParamInterface<BarCase> {};

TEST_P(ProgressBar, FillsByTheClampedFractionAndTheMarkerFollows) {
  game().Enable(true);
  const glm::vec3 a = game().progressIndicatorStartPos->position(), b = game().progressIndicatorEndPos->position();
  EXPECT_EQ(game().progressImage->fillAmount, 0.0f);
  EXPECT_NEAR(glm::distance(markerAt(), a), 0.0f, 1e-3f);
  game().UpdateProgressBar(GetParam().report);
  EXPECT_NEAR(game().progressImage->fillAmount, GetParam().fill, 1e-5f);
  EXPECT_NEAR(glm::distance(markerAt(), a + (b - a) * GetParam().fill), 0.0f, 1e-3f);
  game().Enable(true);  // each showing empties the bar again
  EXPECT_EQ(game().progressImage->fillAmount, 0.0f);
  EXPECT_NEAR(glm::distance(markerAt(), a), 0.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Reports, ProgressBar,
                         testing::Values(BarCase{"Quarter", {25, 0, 100}, 0.25f}, BarCase{"OffsetMin", {30, 20, 60}, 0.25f},
                                         BarCase{"BelowMin", {-5, 0, 100}, 0.0f}, BarCase{"AboveMax", {130, 0, 100}, 1.0f},
                                         BarCase{"EqualEnds", {10, 0, 0}, 0.0f}),
                         screen_test::CaseName());

// What stays on screen through play takes one row at the top, between the two corner buttons, so the
// field below (where the far enemies of an encounter stand) is never covered; on a tall phone as well.
struct ScreenCase {
  const char* name;
  glm::ivec2 size;
};

class PlayTimeHud : public Windows, public testing::WithParamInterface<ScreenCase> {};

TEST_P(PlayTimeHud, TheCornerButtonsKeepToTheirCornersAndTheBarToTheRowBetweenThem) {
  engine.setScreenSize(GetParam().size);
  game().Enable(true);
  frame();
  struct Box {
    glm::vec2 lo, hi;
  };
  auto box = [&](const std::string& path) {
    auto corners = element(path).getComponent<engine::RectTransform>()->worldCorners();
    Box b{glm::vec2(corners[0]), glm::vec2(corners[0])};
    for (const auto& c : corners) b.lo = glm::min(b.lo, glm::vec2(c)), b.hi = glm::max(b.hi, glm::vec2(c));
    return b;
  };
  const Box restart = box("GameWindow/RestartButton"), sound = box("GameWindow/SoundButton"),
            vibro = box("GameWindow/VibroButton");
  // Each corner button is the layout's plate, no larger, tucked into its corner; a thumb's width (44
  // points) even on the narrow phone. Pixels here, from the bottom-left.
  const content::HudLayout layout;
  const float scale = static_cast<float>(GetParam().size.x) / 1080.0f;
  const glm::vec2 screen(GetParam().size);
  for (const Box& b : {restart, vibro, sound}) {
    EXPECT_NEAR(b.hi.x - b.lo.x, layout.cornerButton * scale, 0.5f);
    EXPECT_NEAR(b.hi.y - b.lo.y, layout.cornerButton * scale, 0.5f);
    EXPECT_GE(b.hi.x - b.lo.x, 44.0f);
    EXPECT_NEAR(screen.y - b.hi.y, layout.cornerMargin * scale, 0.5f) << "from the top edge";
  }
  EXPECT_NEAR(restart.lo.x, layout.cornerMargin * scale, 0.5f);
  EXPECT_NEAR(screen.x - vibro.hi.x, layout.cornerMargin * scale, 0.5f);
  EXPECT_NEAR(vibro.lo.x - sound.hi.x, layout.switchGap * scale, 0.5f) << "the sound switch beside the vibration switch";
  for (const char* path : {"GameWindow/ProgressBar", "GameWindow/CurrentLevelBadge", "GameWindow/NextLevelBadge",
                           "GameWindow/ProgressIndicator"}) {
    const Box b = box(path);
    EXPECT_GE(b.lo.y, restart.lo.y) << path << " reaches below the top row";
    EXPECT_GT(b.lo.x, restart.hi.x) << path << " runs into the restart button";
    EXPECT_LT(b.hi.x, sound.lo.x) << path << " runs into the sound switch";
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, PlayTimeHud,
                         testing::Values(ScreenCase{"Phone540x960", {540, 960}}, ScreenCase{"Narrow390x844", {390, 844}},
                                         ScreenCase{"Tall1080x2400", {1080, 2400}}),
                         screen_test::CaseName());

// Every window the game shows, on phones from 9:16 to 9:20 and on a 3:4 tablet: no element lies over
// another or off the screen, and the result windows leave the character's place clear (the finish view's
// character in the middle of the picture, a fallen one in its lower part; the 9:16 picture stands at a
// taller screen's bottom edge). Pixels from the bottom-left.
class ScreenLayout : public Windows, public testing::WithParamInterface<ScreenCase> {
protected:
  struct Box {
    std::string name;
    glm::vec2 lo, hi;
    bool overlaps(const Box& o) const { return lo.x < o.hi.x && o.lo.x < hi.x && lo.y < o.hi.y && o.lo.y < hi.y; }
  };
  Box rectOf(const std::string& path) {
    auto corners = element(path).getComponent<engine::RectTransform>()->worldCorners();
    Box b{path, glm::vec2(corners[0]), glm::vec2(corners[0])};
    for (const auto& c : corners) b.lo = glm::min(b.lo, glm::vec2(c)), b.hi = glm::max(b.hi, glm::vec2(c));
    return b;
  }
  // A centred line of text: as wide as it is drawn, not as its rectangle.
  Box textOf(const std::string& path) {
    Box b = rectOf(path);
    const float half = text(path).preferredWidth() * 0.5f * scale();
    const float middle = (b.lo.x + b.hi.x) * 0.5f;
    b.lo.x = middle - half, b.hi.x = middle + half;
    return b;
  }
  Box unite(std::string name, const std::vector<Box>& boxes) {
    Box u{std::move(name), boxes.front().lo, boxes.front().hi};
    for (const Box& b : boxes) u.lo = glm::min(u.lo, b.lo), u.hi = glm::max(u.hi, b.hi);
    return u;
  }
  float scale() const { return static_cast<float>(GetParam().size.x) / 1080.0f; }
  // The rows of the 9:16 picture from `band.x` to `band.y` of its height down from its top.
  Box band(glm::vec2 shares) const {
    const glm::vec2 screen(GetParam().size);
    const float picture = std::min(screen.y, screen.x * 16 / 9);
    return {"the character's place", {0, picture * (1 - shares.y)}, {screen.x, picture * (1 - shares.x)}};
  }
  void expectApart(const std::vector<Box>& boxes) {
    const glm::vec2 screen(GetParam().size);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      EXPECT_TRUE(boxes[i].lo.x >= 0 && boxes[i].lo.y >= 0 && boxes[i].hi.x <= screen.x && boxes[i].hi.y <= screen.y)
          << boxes[i].name << " runs off the screen";
      for (std::size_t j = i + 1; j < boxes.size(); ++j)
        EXPECT_FALSE(boxes[i].overlaps(boxes[j])) << boxes[i].name << " over " << boxes[j].name;
    }
  }
};

TEST_P(ScreenLayout, NoElementLiesOverAnotherAndTheResultWindowsLeaveTheCharacterInSight) {
  engine.setScreenSize(GetParam().size);
  const content::HudLayout layout;
  game().Enable(true);
  frame();
  const Box progress = unite("the progress bar", {rectOf("GameWindow/ProgressBar"), rectOf("GameWindow/CurrentLevelBadge"),
                                                  rectOf("GameWindow/NextLevelBadge"), rectOf("GameWindow/ProgressIndicator")});
  expectApart({rectOf("GameWindow/RestartButton"), rectOf("GameWindow/SoundButton"), rectOf("GameWindow/VibroButton"),
               progress, textOf("GameWindow/LevelText"), rectOf("GameWindow/StartButton")});
  game().Enable(false);

  victory().AddCoins(100);
  victory().Enable(true);
  frame();
  expectApart({rectOf("VictoryWindow/CoinsPanel"), textOf("VictoryWindow/VictoryTitle"), rectOf("VictoryWindow/Panel"),
               band(layout.winBand)});
  victory().Enable(false);

  losing().Enable(true);
  frame();
  expectApart({textOf("LosingWindow/LosingTitle"), rectOf("LosingWindow/Panel"), band(layout.lossBand)});
}

// The coin pop-up at its largest, the peak of its punch, still inside the screen, whatever the amount.
TEST_P(ScreenLayout, TheCoinPopUpStaysOnTheScreenThroughItsPunchAndRise) {
  engine.setScreenSize(GetParam().size);
  for (int amount : {50, 300, 99999}) {
    game().Enable(true);
    frame();
    // Only the pop-up is drawn, so every triangle of the frame is its own.
    for (engine::Node* window : {&game().node(), &victory().node(), &losing().node()})
      for (auto& child : window->children()) child->setActive(false);
    game().ShowAddedCoins(amount);
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (int f = 0; f < 66; ++f) {
      frame();
      for (const auto& batch : ui.buildBatches())
        for (const auto& v : batch.vertices)
          if (v.color.a > 0) lo = glm::min(lo, v.position), hi = glm::max(hi, v.position);
    }
    const glm::vec2 screen(GetParam().size);
    EXPECT_GT(hi.x - lo.x, screen.x * 0.3f) << "+" << amount << ": the punch is there to be seen";
    EXPECT_GE(lo.x, 0) << "+" << amount;
    EXPECT_GE(lo.y, 0) << "+" << amount;
    EXPECT_LE(hi.x, screen.x) << "+" << amount;
    EXPECT_LE(hi.y, screen.y) << "+" << amount;
    for (auto& child : game().node().children()) child->setActive(true);
    frames(60);  // the pop-up's lifetime ends
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenLayout,
                         testing::Values(ScreenCase{"Phone540x960", {540, 960}}, ScreenCase{"Phone390x844", {390, 844}},
                                         ScreenCase{"Tall1080x2400", {1080, 2400}}, ScreenCase{"Tablet768x1024", {768, 1024}}),
                         screen_test::CaseName());

TEST_F(Windows, TheLabelFadesInOverTwoSecondsThenOutAndStaysTransparentOnTheNextShowing) {
  game().Enable(true);
  engine::Text& label = *game().currentLevelText;
  EXPECT_EQ(label.color.a, 0.0f) << "the label waits for the start tap";
  game().ShowLevelNumber();
  seconds(1.0);
  EXPECT_GT(label.color.a, 0.3f);
  EXPECT_LT(label.color.a, 1.0f);
  seconds(0.95);
  EXPECT_NEAR(label.color.a, 1.0f, 0.01f);
  seconds(0.6);
  EXPECT_EQ(label.color.a, 0.0f);
  Statistics::Level(5);
  game().Enable(true);
  EXPECT_EQ(label.text, "LEVEL 5");
  EXPECT_EQ(label.color.a, 0.0f);
}

TEST_F(Windows, ACoinPopUpReadsPlusNRisesAndIsGoneAfterItsLifetimeEvenWhenTweensAreCleared) {
  game().Enable(true);
  game().ShowAddedCoins(50);
  engine::Node* popup = game().node().findChild("CoinsPopup");
  ASSERT_NE(popup, nullptr);
  engine::Ref<engine::Node> ref(popup);
  auto* t = popup->getComponent<engine::Text>();
  EXPECT_EQ(t->text, "+50");
  EXPECT_EQ(t->color, glm::vec4(1, 1, 1, 0));
  const float y0 = popup->position().y;
  seconds(0.4);
  EXPECT_GT(popup->position().y, y0);
  EXPECT_NEAR(t->color.a, 1.0f, 1e-4f);
  engine::tween::clear(engine);  // a restart: the pop-up stops where it is
  const float yStopped = popup->position().y;
  seconds(0.3);
  EXPECT_EQ(popup->position().y, yStopped);
  EXPECT_TRUE(ref.present());
  seconds(0.45);
  EXPECT_FALSE(ref.present()) << "gone 1.1 s after it was made";
}

struct DelayCase {
  const char* name;
  bool victory;
  float delay;
};

class ResultDelay : public ScreenFixture, public testing::WithParamInterface<DelayCase> {
public:
  ResultDelay() : ScreenFixture({GetParam().delay, GetParam().delay}) { frame(); }
};

TEST_P(ResultDelay, AResultWindowShowsAfterItsDelayAndAHideCancelsAWaitingReveal) {
  CanvasGroupBased& w = GetParam().victory ? static_cast<CanvasGroupBased&>(victory()) : losing();
  w.Enable(true);
  if (GetParam().delay <= 0) {
    EXPECT_TRUE(w.IsShown());
    EXPECT_EQ(w.canvasGroup->alpha, 1.0f);
    return;
  }
  EXPECT_FALSE(w.IsShown());
  seconds(GetParam().delay - 0.1);
  EXPECT_EQ(w.canvasGroup->alpha, 0.0f);
  seconds(0.15);
  EXPECT_TRUE(w.IsShown());
  EXPECT_EQ(w.canvasGroup->alpha, 1.0f);

  w.Enable(false);
  w.Enable(true);
  w.Enable(false);  // hidden before the reveal came
  seconds(GetParam().delay + 0.2);
  EXPECT_FALSE(w.IsShown());
  EXPECT_EQ(w.canvasGroup->alpha, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Windows, ResultDelay,
                         testing::Values(DelayCase{"VictoryAtOnce", true, 0}, DelayCase{"LosingAtOnce", false, 0},
                                         DelayCase{"VictoryAfterDelay", true, 1.5f},
                                         DelayCase{"LosingAfterDelay", false, 1.5f}),
                         screen_test::CaseName());

TEST_F(Windows, TheVictoryWindowNamesTheStoredLevel) {
  Statistics::Level(4);
  victory().Enable(true);
  EXPECT_EQ(victory().completedLevelNumberText->text, "LEVEL 4 COMPLETED");
}

struct ClaimCase {
  const char* name;
  int coins;
  std::vector<std::string> counts;  // the counter after each coin, then at the end
};

class CoinsClaim : public Windows, public testing::WithParamInterface<ClaimCase> {};

TEST_P(CoinsClaim, TheTotalIsStoredOnceWithTheWinThenTenCoinsFlyWhileTheCountRunsUp) {
  Statistics::Coins(1000);
  std::vector<int> writes;
  auto sub = saved.store->onWrite.listen([&](const std::string& key, int v) {
    if (key == "Coins") writes.push_back(v);
  });
  victory().AddCoins(GetParam().coins);
  victory().Enable(true);
  EXPECT_EQ(saved.onDisk("Coins", -1), 1000 + GetParam().coins) << "on disk before the first coin flies";
  CoinsPanel& panel = *victory().coinsPanel;
  EXPECT_TRUE(panel.IsShown());
  std::vector<std::string> counts{panel.coinsText->text};
  int maxFlying = 0;
  for (int i = 0; i < 10; ++i) {
    seconds(0.1);
    counts.push_back(panel.coinsText->text);
    int flying = 0;
    for (auto& c : panel.node().children()) flying += c->name() == "FlyingCoin";
    maxFlying = std::max(maxFlying, flying);
  }
  counts.pop_back();
  counts.push_back(panel.coinsText->text);
  EXPECT_EQ(counts, GetParam().counts);
  EXPECT_EQ(Statistics::Coins(), 1000 + GetParam().coins);
  EXPECT_EQ(saved.onDisk("Coins", -1), 1000 + GetParam().coins);
  EXPECT_EQ(writes, std::vector<int>{1000 + GetParam().coins});
  EXPECT_GE(maxFlying, 4);
  EXPECT_FALSE(victory().CoinsAdding());
  seconds(0.6);
  for (auto& c : panel.node().children()) EXPECT_NE(c->name(), "FlyingCoin") << "a coin outlived its flight";
}

// Every coin sets out from the start mark and none crosses the counter's digits on its way to the icon, so
// the total stays readable while it runs up.
TEST_F(Windows, TheFlyingCoinsLeaveFromTheStartMarkAndNeverCrossTheDigits) {
  victory().AddCoins(100);
  victory().Enable(true);
  CoinsPanel& panel = *victory().coinsPanel;
  auto box = [](engine::Node& n) {
    auto corners = n.getComponent<engine::RectTransform>()->worldCorners();
    glm::vec2 lo(corners[0]), hi(corners[0]);
    for (const auto& c : corners) lo = glm::min(lo, glm::vec2(c)), hi = glm::max(hi, glm::vec2(c));
    return std::pair{lo, hi};
  };
  engine::Text& digits = *panel.coinsText;
  std::set<engine::Node*> seen;
  for (int f = 0; f < 100; ++f) {
    frame();
    const auto [dlo, dhi] = box(digits.node());
    const float textLeft = dlo.x;  // the count is left-aligned in its box
    for (auto& c : panel.node().children()) {
      if (c->name() != "FlyingCoin") continue;
      if (seen.insert(c.get()).second)
        EXPECT_LT(glm::distance(glm::vec2(c->position()), glm::vec2(panel.startPos->node().position())), 40.0f)
            << "a coin's first frame is near the start mark, frame " << f;
      const auto [lo, hi] = box(*c);
      const bool overDigits = hi.x > textLeft && lo.x < dhi.x && hi.y > dlo.y && lo.y < dhi.y;
      EXPECT_FALSE(overDigits) << "a coin over the count at frame " << f;
    }
  }
  EXPECT_EQ(seen.size(), 10u);
}

INSTANTIATE_TEST_SUITE_P(Amounts, CoinsClaim,
                         testing::Values(ClaimCase{"Hundred", 100, {"1000", "1010", "1020", "1030", "1040", "1050", "1060",
                                                                    "1070", "1080", "1090", "1100"}},
                                         ClaimCase{"Seven", 7, {"1000", "1000", "1000", "1000", "1000", "1000", "1000",
                                                                "1000", "1000", "1000", "1007"}}),
                         screen_test::CaseName());

TEST_F(Windows, AWinWithoutCoinsLeavesTheCoinsPanelHiddenAndTheTotalAlone) {
  Statistics::Coins(30);
  victory().Enable(true);
  seconds(1.2);
  EXPECT_TRUE(victory().IsShown());
  EXPECT_FALSE(victory().coinsPanel->IsShown());
  EXPECT_EQ(Statistics::Coins(), 30);
}

struct DelayedWindows : ScreenFixture {
  DelayedWindows() : ScreenFixture({1.0f, 1.0f}) { frame(); }
};

TEST_F(DelayedWindows, CoinsOfAWinHiddenBeforeItsRevealAreKeptAndNotCountedInAgain) {
  VictoryWindow& w = victory();
  w.AddCoins(40);
  w.Enable(true);
  w.Enable(false);
  seconds(1.5);
  EXPECT_EQ(Statistics::Coins(), 40);
  w.Enable(true);  // the next win paid nothing
  seconds(1.5);
  EXPECT_TRUE(w.IsShown());
  EXPECT_FALSE(w.coinsPanel->IsShown());
  EXPECT_EQ(Statistics::Coins(), 40);
}

}  // namespace
