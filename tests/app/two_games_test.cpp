// Two games side by side in one process, as quorral balance plays its tries: each on a thread of its
// own, each plays exactly as it plays alone. Neither's slow motion, saved progress or anything else
// reaches the other.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "app/balance.h"
#include "game/content/level/level_reader.h"

namespace {

using nlohmann::json;

constexpr long long FRAME_LIMIT = 90 * 60;

bool has(const std::vector<json>& trace, const std::function<bool(const json&)>& what) {
  for (const auto& e : trace)
    if (what(e)) return true;
  return false;
}

TEST(TwoGames, PlaySideBySideAsEachPlaysAlone) {
  // The boss's death slows time down; the tutorial holds it slow and stores that it was seen.
  const std::string boss = Quorral::content::levelPath("level_boss");
  const std::string tutorial = Quorral::content::levelPath("tutorial");
  const std::vector<json> bossAlone = app::playTry(boss, 3, FRAME_LIMIT);
  const std::vector<json> tutorialAlone = app::playTry(tutorial, 4, FRAME_LIMIT);
  ASSERT_TRUE(app::tallyTry(bossAlone).won);
  ASSERT_TRUE(app::tallyTry(tutorialAlone).won);
  ASSERT_TRUE(has(bossAlone, [](const json& e) { return e["event"] == "Time.TimeScale" && e.value("value", 1.0) < 1; }));
  ASSERT_TRUE(has(tutorialAlone, [](const json& e) { return e["event"] == "Store.Write" && e.value("key", "") == "TutorialViewed"; }));

  std::vector<json> bossBeside, tutorialBeside;
  std::thread other([&] { tutorialBeside = app::playTry(tutorial, 4, FRAME_LIMIT); });
  bossBeside = app::playTry(boss, 3, FRAME_LIMIT);
  other.join();

  for (const auto& [alone, beside, name] : {std::tuple{&bossAlone, &bossBeside, "boss"},
                                            std::tuple{&tutorialAlone, &tutorialBeside, "tutorial"}}) {
    ASSERT_EQ(beside->size(), alone->size()) << name;
    for (std::size_t i = 0; i < alone->size(); ++i) ASSERT_EQ((*beside)[i].dump(), (*alone)[i].dump()) << name << " record " << i;
  }
}

}  // namespace
