// The enemy archetype file: the game's own file reads, broken ones are refused with their place.
#include <gtest/gtest.h>

#include "game/content/enemy_archetype.h"

namespace Quorral::content {
namespace {

TEST(EnemyArchetypeFile, TheGamesFileReads) {
  std::string error;
  auto enemy = loadEnemyArchetype(dataPath("archetypes/enemy.json"), error);
  ASSERT_TRUE(enemy) << error;
  EXPECT_EQ(enemy->damageLayers, (1u << 9) | (1u << 12));  // a corpse at rest (14) is no weapon
}

struct BrokenFile {
  const char* name;
  const char* text;
  const char* message;
};

class BrokenEnemyArchetype : public ::testing::TestWithParam<BrokenFile> {};

TEST_P(BrokenEnemyArchetype, IsRefusedWithThePlaceAndTheFault) {
  engine::Problems problems;
  if (auto doc = engine::parseDataText(GetParam().text, "enemy.json", problems)) readEnemyArchetype(*doc, problems);
  EXPECT_TRUE(problems.any());
  EXPECT_NE(problems.text().find(GetParam().message), std::string::npos) << problems.text();
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenEnemyArchetype,
    ::testing::Values(
        BrokenFile{"NoDamageLayers", R"({"killedColor": [0, 0, 0]})", "enemy.json: /damageLayers: missing"},
        BrokenFile{"NoKilledColor", R"({"damageLayers": [9]})", "/killedColor: missing"},
        BrokenFile{"MisspeltField", R"({"damageLayers": [9], "killedColor": [0, 0, 0], "heigth": 2})",
                   "/heigth: unknown field"},
        BrokenFile{"LayerOutOfRange", R"({"damageLayers": [9, 40], "killedColor": [0, 0, 0]})", "/damageLayers: layer"},
        BrokenFile{"TooBulky", R"({"damageLayers": [9], "killedColor": [0, 0, 0], "bulk": 5})",
                   "/bulk: expected a number from 0.3 to 3 (got 5)"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace Quorral::content
