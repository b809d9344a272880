// The bot plays through the player's input only: on the sandbox it must clear the field, and a seed
// must give the same game twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/session.h"
#include "tests/game/player/player_fixture.h"
#include "tests/param_names.h"

namespace {

using test_names::PrintTo;

std::vector<nlohmann::json> autoplay(std::uint64_t seed, long long frames) {
  app::Options o;
  o.headless = true;
  o.sandbox = true;
  o.autoplay = true;
  o.seed = seed;
  o.frames = frames;
  o.savePath = testing::TempDir() + "quorral_autoplay_progress";
  o.untilEvent = "never";  // a trace in memory only
  app::Session session(o);
  engine::Problems problems;
  EXPECT_TRUE(session.prepare(problems)) << problems.text();
  EXPECT_EQ(session.runHeadless(), 0);
  return session.trace()->events();
}

int count(const std::vector<nlohmann::json>& events, const std::string& name) {
  int n = 0;
  for (auto& e : events) n += e["event"] == name;
  return n;
}

}  // namespace

TEST(Autoplay, KillsMostOfTheSandboxEnemiesInTwentySeconds) {
  auto events = autoplay(3, 1200);
  EXPECT_GE(count(events, "Enemy.OnKilled"), 4);
  EXPECT_GE(count(events, "Lasso.OnThrowing"), 4);
}

TEST(Autoplay, OneSeedPlaysTheSameGameTwiceAndAnotherSeedDiffers) {
  auto a = autoplay(5, 600);
  auto b = autoplay(5, 600);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].dump(), b[i].dump());
  auto c = autoplay(6, 600);
  bool same = a.size() == c.size();
  for (std::size_t i = 0; same && i < a.size(); ++i) same = a[i].dump() == c[i].dump();
  EXPECT_FALSE(same);
}

namespace {

const glm::vec2 kScreen(540, 960);

struct Press {
  double at;
  glm::vec2 where;
};

// The bot shown a still screen for `seconds` at 60 frames a second; the things come into view at `from`.
std::vector<Press> pressesAt(const app::PlayStyle& style, const std::vector<app::SeenThing>& things, double from,
                             double seconds, std::uint64_t seed = 7) {
  app::Autoplay bot(seed, style);
  std::vector<Press> presses;
  for (int frame = 0; frame < seconds * 60; ++frame) {
    const double t = frame / 60.0;
    app::Sight sight;
    sight.screen = kScreen;
    sight.playing = true;
    if (t >= from) sight.things = things;
    const engine::InputSnapshot s = bot.decide(sight, t);
    if (s.pointer.pressed) presses.push_back({t, s.pointer.position});
  }
  return presses;
}

app::SeenThing enemy(int id, glm::vec2 screen, float distance) {
  static int ids[8];
  app::SeenThing t;
  t.screen = screen;
  t.distance = distance;
  t.id = &ids[id];
  return t;
}

struct StyleCase {
  const char* name;
  app::PlayStyle style;
  double reaction;                  // the first press comes this long after the enemy appears, at least
  double shortestGap, longestGap;   // between two presses
  float widestMiss;                 // pixels from the mark, at most
  double fewestWrong, mostWrong;    // share of presses at the farther of two enemies
};

class AutoplayStyle : public testing::TestWithParam<StyleCase> {};

TEST_P(AutoplayStyle, ReactsPressesAimsAndPicksAtItsPace) {
  const StyleCase& c = GetParam();
  const glm::vec2 mark(200, 300);
  const auto presses = pressesAt(c.style, {enemy(0, mark, 3)}, 1.0, 60);
  ASSERT_GE(presses.size(), 50u);
  EXPECT_GE(presses[0].at, 1.0 + c.reaction - 1e-9);
  EXPECT_LE(presses[0].at, 1.0 + c.reaction + 0.05);
  double shortest = 1e9, longest = 0;
  float widest = 0;
  for (std::size_t i = 0; i < presses.size(); ++i) {
    widest = std::max(widest, glm::length(presses[i].where - mark));
    if (i == 0) continue;
    shortest = std::min(shortest, presses[i].at - presses[i - 1].at);
    longest = std::max(longest, presses[i].at - presses[i - 1].at);
  }
  EXPECT_GE(shortest, c.shortestGap);
  EXPECT_LE(longest, c.longestGap);
  EXPECT_LE(widest, c.widestMiss);

  const glm::vec2 far(400, 100);
  const auto picks = pressesAt(c.style, {enemy(1, mark, 2), enemy(2, far, 6)}, 0, 120);
  int wrong = 0;
  for (const Press& p : picks) wrong += glm::length(p.where - far) < glm::length(p.where - mark);
  const double share = static_cast<double>(wrong) / static_cast<double>(picks.size());
  EXPECT_GE(share, c.fewestWrong);
  EXPECT_LE(share, c.mostWrong);
}

INSTANTIATE_TEST_SUITE_P(Styles, AutoplayStyle,
                         testing::Values(StyleCase{"Quick", {}, 0, 0.25, 0.45 + 1e-6, 4.3f, 0, 0},
                                         StyleCase{"Human", app::PlayStyle::human(), 0.35, 0.5 - 1e-6, 0.8 + 1e-6,
                                                   30.0f, 0.04, 0.25}),
                         [](const testing::TestParamInfo<StyleCase>& p) { return std::string(p.param.name); });

TEST(AutoplayStyle, APressAtAMarkOnTheEdgeLandsOnTheScreen) {
  // The aim's spread around a mark in a corner falls off the screen half the time or more.
  for (const glm::vec2 corner : {glm::vec2(0.5f, 0.5f), kScreen - 0.5f}) {
    const auto presses = pressesAt(app::PlayStyle::human(), {enemy(5, corner, 3)}, 0, 30);
    ASSERT_GE(presses.size(), 20u);
    for (const Press& p : presses) {
      EXPECT_TRUE(p.where.x >= 0 && p.where.y >= 0 && p.where.x <= kScreen.x && p.where.y <= kScreen.y)
          << p.where.x << ", " << p.where.y;
      EXPECT_LE(glm::length(p.where - corner), 30.0f);
    }
  }
}

TEST(AutoplayStyle, AHumanSeesAWarningBeforeItGoesForTheGunner) {
  // A gunner's sign comes up while a nearer enemy stands in reach: the first press after the sign
  // still goes to the nearer one, the threat is taken once the reaction time has passed.
  app::PlayStyle style = app::PlayStyle::human();
  style.wrongPick = 0;
  app::Autoplay bot(3, style);
  app::SeenThing near = enemy(3, {100, 100}, 2), gunner = enemy(4, {300, 300}, 6);
  std::vector<Press> presses;
  for (int frame = 0; frame < 240; ++frame) {
    const double t = frame / 60.0;
    gunner.threat = t >= 2.0;
    app::Sight sight;
    sight.screen = kScreen;
    sight.playing = true;
    sight.things = {near, gunner};
    const engine::InputSnapshot s = bot.decide(sight, t);
    if (s.pointer.pressed) presses.push_back({t, s.pointer.position});
  }
  int atGunner = 0;
  for (const Press& p : presses) {
    const bool gunnerPressed = glm::length(p.where - gunner.screen) < glm::length(p.where - near.screen);
    EXPECT_EQ(gunnerPressed, p.at >= 2.35 - 1e-9) << p.at;
    atGunner += gunnerPressed;
  }
  EXPECT_GE(atGunner, 2);
}

// The bot sees only figures it can catch: one hidden at scale 0 or growing into view (the bonus
// enemy during the platform's rise) is not in its sight until it stands at full size.
class AutoplaySight : public Quorral::testing::PlayerTest, public testing::WithParamInterface<float> {};

TEST_P(AutoplaySight, AFigureIsSeenOnlyAtFullSize) {
  build();
  Quorral::IdleEnemy* figure = addEnemy("Figure", glm::vec3(hand().x, 0, -5));
  figure->node().setLocalScale(glm::vec3(GetParam()));
  frames(1);
  const app::Sight sight = app::look(engine_);
  ASSERT_TRUE(sight.playing);
  const bool seen = std::any_of(sight.things.begin(), sight.things.end(),
                                [&](const app::SeenThing& t) { return t.id == &figure->node(); });
  EXPECT_EQ(seen, GetParam() == 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Scales, AutoplaySight, testing::Values(0.0f, 0.5f, 1.0f));

// Holding a body when the bonus enemy comes into view, the bot waits for the target and hurls there:
// knocked off its pillar, the bonus enemy would fall into the miss volume by itself.
TEST(AutoplayHand, NeverHurlsAtTheBonusEnemy) {
  app::SeenThing bonus = enemy(1, {300, 420}, 4);
  bonus.bonus = true;
  app::SeenThing target = enemy(2, {270, 200}, 12);
  target.kind = app::SeenThing::Kind::BonusTarget;
  app::Autoplay bot(4);
  std::vector<Press> presses;
  for (int frame = 0; frame < 120; ++frame) {
    const double t = frame / 60.0;
    app::Sight sight;
    sight.playing = true;
    sight.holding = true;
    sight.things = {bonus};
    if (t >= 1.0) sight.things.push_back(target);
    const engine::InputSnapshot s = bot.decide(sight, t);
    if (s.pointer.pressed) presses.push_back({t, s.pointer.position});
  }
  ASSERT_FALSE(presses.empty());
  EXPECT_GE(presses.front().at, 1.0) << "nothing to hurl at before the target shows";
  for (const Press& p : presses) EXPECT_LT(glm::length(p.where - target.screen), 10.0f);
}

// The vibration switch's area at 540x960 as it was, with a target under it and one in the open.
TEST(AutoplayHand, NeverPressesInsideAButtonWhateverItsAim) {
  const std::pair<glm::vec2, glm::vec2> vibro{{447, 22}, {523, 98}};
  for (const app::PlayStyle& style : {app::PlayStyle{}, app::PlayStyle::human()}) {
    app::Autoplay bot(11, style);
    int presses = 0;
    for (int frame = 0; frame < 60 * 60; ++frame) {
      const double t = frame / 60.0;
      app::Sight sight;
      sight.playing = true;
      sight.buttonAreas = {vibro};
      sight.things = {enemy(5, {480, 60}, 2), enemy(6, {470, 120}, 3)};
      const engine::InputSnapshot s = bot.decide(sight, t);
      if (!s.pointer.pressed) continue;
      ++presses;
      const glm::vec2 p = s.pointer.position;
      EXPECT_FALSE(p.x >= vibro.first.x && p.x <= vibro.second.x && p.y >= vibro.first.y && p.y <= vibro.second.y)
          << "pressed the switch at " << p.x << ", " << p.y;
    }
    EXPECT_GE(presses, 50) << "the enemy in the open is still pressed at";
  }
}

// A level where nothing changes is given up with the game window's restart after 20 s of it, as a
// player would; a change (the character moves on, an enemy falls, a boss takes a hit) starts the 20 s
// again.
struct StuckCase {
  const char* name;
  double changeAt;    // seconds; the change, or none when negative
  int change;         // 0: the character moves, 1: an enemy falls, 2: a boss takes a hit
  double restartAt;   // the press on restart
};

class AutoplayStuck : public testing::TestWithParam<StuckCase> {};

TEST_P(AutoplayStuck, RestartsALevelWhereNothingHasChangedForTwentySeconds) {
  const StuckCase& c = GetParam();
  const glm::vec2 restart(55, 60);
  app::Autoplay bot(2);
  std::vector<double> restarts;
  for (int frame = 0; frame < 45 * 60; ++frame) {
    const double t = frame / 60.0;
    const bool changed = c.changeAt >= 0 && t >= c.changeAt;
    app::Sight sight;
    sight.playing = true;
    sight.giveUp = restart;
    sight.buttonAreas = {{restart - glm::vec2(30), restart + glm::vec2(30)}};
    sight.character = glm::vec3(0, 0, changed && c.change == 0 ? -3.0f : 0.0f);
    app::SeenThing boss = enemy(7, {270, 300}, 12);  // out of reach: nothing to press at
    boss.boss = true;
    boss.hits = changed && c.change == 2 ? 1 : 0;
    sight.things = {boss};
    if (!(changed && c.change == 1)) sight.things.push_back(enemy(0, {200, 300}, 30));
    const engine::InputSnapshot s = bot.decide(sight, t);
    if (s.pointer.pressed && glm::length(s.pointer.position - restart) < 1) {
      restarts.push_back(t);
      break;
    }
  }
  ASSERT_EQ(restarts.size(), 1u);
  EXPECT_NEAR(restarts[0], c.restartAt, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Changes, AutoplayStuck,
                         testing::Values(StuckCase{"Nothing", -1, 0, 20}, StuckCase{"TheCharacterMovesOn", 8, 0, 28},
                                         StuckCase{"AnEnemyFalls", 12, 1, 32}, StuckCase{"ABossTakesAHit", 15, 2, 35}),
                         [](const testing::TestParamInfo<StuckCase>& p) { return std::string(p.param.name); });

}  // namespace
