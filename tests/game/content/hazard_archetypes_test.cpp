// The fighting kinds' archetype files: every shipped one reads, broken ones are refused with the
// place and the fault.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "game/content/hazard_archetypes.h"
#include "tests/param_names.h"

namespace Quorral::content {
namespace {

using test_names::PrintTo;

int fileField(const char* file, const char* key) {
  std::ifstream in(dataPath(std::string("archetypes/") + file));
  return nlohmann::json::parse(in).at(key).get<int>();
}

TEST(HazardArchetypeFiles, TheGamesFilesRead) {
  engine::Problems problems;
  for (const char* mover : {"walker", "chaser"})
    EXPECT_TRUE(loadMoverArchetype(dataPath(std::string("archetypes/") + mover + ".json"), problems)) << problems.text();
  auto gunner = loadGunnerArchetype(dataPath("archetypes/gunner.json"), problems);
  EXPECT_TRUE(gunner) << problems.text();
  // What the designer wrote is what the game gets, whatever the numbers are.
  auto boss = loadGunnerArchetype(dataPath("archetypes/boss.json"), problems);
  ASSERT_TRUE(boss) << problems.text();
  EXPECT_EQ(boss->health, fileField("boss.json", "health"));
  auto bullet = loadBulletArchetype(dataPath("archetypes/bullet.json"), problems);
  ASSERT_TRUE(bullet) << problems.text();
  EXPECT_EQ(bullet->allowableCollisionsCount, fileField("bullet.json", "allowableCollisionsCount"));
  EXPECT_TRUE(loadBombArchetype(dataPath("archetypes/bomb.json"), problems)) << problems.text();
  EXPECT_TRUE(loadHelicopterArchetype(dataPath("archetypes/helicopter.json"), problems)) << problems.text();
}

using Reader = void (*)(const engine::DataDocument&, engine::Problems&);

struct BrokenFile {
  const char* name;
  Reader read;
  const char* text;
  const char* message;
};

template <class T, T (*Read)(const engine::DataDocument&, engine::Problems&)>
void reads(const engine::DataDocument& doc, engine::Problems& problems) {
  Read(doc, problems);
}

class BrokenHazardArchetype : public ::testing::TestWithParam<BrokenFile> {};

TEST_P(BrokenHazardArchetype, IsRefusedWithThePlaceAndTheFault) {
  engine::Problems problems;
  if (auto doc = engine::parseDataText(GetParam().text, "kind.json", problems)) GetParam().read(*doc, problems);
  EXPECT_TRUE(problems.any());
  EXPECT_NE(problems.text().find(GetParam().message), std::string::npos) << problems.text();
}

constexpr auto MOVER = reads<MoverArchetype, readMoverArchetype>;
constexpr auto GUNNER = reads<GunnerArchetype, readGunnerArchetype>;
constexpr auto BULLET = reads<BulletArchetype, readBulletArchetype>;
constexpr auto BOMB = reads<BombArchetype, readBombArchetype>;
#define FIGURE R"("figure": {"damageLayers": [9], "killedColor": [0, 0, 0]})"

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenHazardArchetype,
    ::testing::Values(
        BrokenFile{"MoverWithoutFigure", MOVER, R"({"characterLayer": [8], "runningSpeed": 3, "walkingSpeed": 1,
                   "attackRange": 1, "attackRate": 1})", "kind.json: /figure: missing"},
        BrokenFile{"MoverStandingStill", MOVER, "{" FIGURE R"(, "characterLayer": [8], "runningSpeed": 0,
                   "walkingSpeed": 1, "attackRange": 1, "attackRate": 1})", "/runningSpeed: expected a number from 0.01"},
        BrokenFile{"FigureMisspelt", GUNNER, R"({"figure": {"damageLayers": [9], "killedColor": [0, 0, 0], "colur": [1, 0, 0]},
                   "targetingSpeed": 90, "timeBetweenShooting": 2, "shootForce": 10, "shootDeviation": 0})",
                   "/figure/colur: unknown field"},
        BrokenFile{"BossWithoutHealth", GUNNER, "{" FIGURE R"(, "targetingSpeed": 90, "timeBetweenShooting": 2,
                   "shootForce": 10, "shootDeviation": 0, "health": 0})", "/health: expected"},
        BrokenFile{"BulletThatNeverCalms", BULLET, R"({"allowableCollisionsCount": 0})",
                   "/allowableCollisionsCount: expected"},
        BrokenFile{"BombWithoutRange", BOMB, R"({"damageLayerMask": [9], "explodeForce": 5})", "/explodeRange: missing"}),
    [](const auto& param) { return std::string(param.param.name); });

#undef FIGURE

}  // namespace
}  // namespace Quorral::content
