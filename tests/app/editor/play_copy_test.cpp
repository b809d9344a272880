// A play-test from a waypoint: the copy starts there, without what lies behind it.
#include <gtest/gtest.h>

#include "app/editor/play_copy.h"

namespace {

using app::editor::OrderedJson;

const OrderedJson LEVEL = OrderedJson::parse(R"({
  "format": "quorral-level", "version": 1,
  "camera": {"position": [0, 15, 9], "lookAt": [0, 0, -9]},
  "character": {"position": [0, 0, 1], "yaw": 10},
  "enemies": [{"name": "Behind"}, {"name": "Both"}, {"name": "Ahead"}, {"name": "Nobody's"}],
  "waypoints": [{"name": "A", "position": [0, 0, 0], "targetEnemies": ["Behind", "Both"]},
                {"name": "B", "position": [0, 0, -10], "targetEnemies": ["Both", "Ahead"]},
                {"name": "C", "position": [0, 0, -20]}],
  "tutorial": {"enemy": "Behind"}
})");

TEST(PlayCopy, StartsAtTheWaypointWithoutWhatLiesBehindIt) {
  std::string why;
  auto copy = app::editor::playCopyFrom(LEVEL, 1, why);
  ASSERT_TRUE(copy) << why;
  EXPECT_EQ((*copy)["waypoints"].size(), 2u);
  EXPECT_EQ((*copy)["waypoints"][0]["name"], "B");
  std::vector<std::string> enemies;
  for (const auto& e : (*copy)["enemies"]) enemies.push_back(e["name"]);
  EXPECT_EQ(enemies, (std::vector<std::string>{"Both", "Ahead", "Nobody's"})) << "only those fought behind go";
  EXPECT_FALSE(copy->contains("tutorial"));
  EXPECT_FALSE((*copy)["character"].contains("position"));
  EXPECT_FALSE((*copy)["character"].contains("yaw"));
  EXPECT_EQ((*copy)["camera"]["position"], OrderedJson({0, 15, -1}));
  EXPECT_EQ((*copy)["camera"]["lookAt"], OrderedJson({0, 0, -19}));

  EXPECT_EQ(app::editor::playCopyFrom(LEVEL, 0, why), LEVEL) << "from the start: the level itself";
  EXPECT_FALSE(app::editor::playCopyFrom(LEVEL, 2, why));
  EXPECT_EQ(why, "a play-test from the last waypoint has nowhere to go");
}

}  // namespace
