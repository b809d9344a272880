// The bot plays through the player's input only: on the sandbox it must clear the field, and a seed
// must give the same game twice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/session.h"

namespace {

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
  std::string error;
  EXPECT_TRUE(session.prepare(error)) << error;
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
