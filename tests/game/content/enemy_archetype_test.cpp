// The enemy archetype file: the game's own file reads, broken ones are refused with their place.
#include <gtest/gtest.h>

#include "game/content/enemy_archetype.h"
#include "tests/param_names.h"

namespace Quorral::content {
namespace {

using test_names::PrintTo;

TEST(EnemyArchetypeFile, TheGamesFileReads) {
  engine::Problems problems;
  auto enemy = loadEnemyArchetype(dataPath("archetypes/enemy.json"), problems);
  ASSERT_TRUE(enemy) << problems.text();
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
                   "/bulk: expected a number from 0.3 to 3 (got 5)"},
        BrokenFile{"MassOutOfRange", R"({"damageLayers": [9], "killedColor": [0, 0, 0], "mass": 1e400})",
                   "enemy.json:1:57: the number 1e400 is out of range"},
        BrokenFile{"HugeHeight", R"({"damageLayers": [9], "killedColor": [0, 0, 0], "height": 1e308})",
                   "/height: expected a number from 0.3 to 10 (got 1e+308)"},
        BrokenFile{"LayerPast32Bits", R"({"damageLayers": [4294967305], "killedColor": [0, 0, 0]})", "/damageLayers: layer"},
        BrokenFile{"ColourOutOfRange", R"({"damageLayers": [9], "killedColor": [1e308, -5, 0]})",
                   "/killedColor: expected [r, g, b] or [r, g, b, a], numbers from 0 to 1"},
        BrokenFile{"KeyGivenTwice", R"({"damageLayers": [9], "killedColor": [0, 0, 0], "mass": 50, "mass": 70})",
                   "enemy.json: /mass: given twice"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace Quorral::content
