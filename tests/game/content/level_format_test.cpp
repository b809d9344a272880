// Level files: a table of broken files, each with the exact message and place expected, and the
// shipped levels read, checked and built.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include "game/content/data_folder.h"
#include "game/content/level/level_kinds.h"
#include "game/content/level/level_reader.h"
#include "game/content/level/level_warnings.h"
#include "tests/param_names.h"

namespace Quorral::content {
namespace {

using test_names::PrintTo;

using nlohmann::json;

// A small valid level; each case breaks one thing of it.
json validLevel() {
  return json::parse(R"({
    "format": "quorral-level", "version": 1, "notes": "a test level",
    "scenery": [ { "name": "Ground", "position": [0, -0.5, -5], "size": [10, 1, 20] },
                 { "name": "Ramp", "shape": "ramp", "from": [0, 0, -8], "to": [0, 1, -11] } ],
    "pits": [ { "name": "Pit", "position": [4, 0, -5] } ],
    "props": [ { "name": "Crate 1", "shape": "crate", "position": [2, 0, -3] } ],
    "enemies": [ { "name": "Enemy 1", "position": [-2, 0, -6], "notes": "the first to fall" },
                 { "name": "Enemy 2", "kind": "idle", "archetype": "enemy", "position": [2, 0, -6], "mass": 70 } ],
    "waypoints": [ { "name": "Start", "position": [0, 0, 0], "targetEnemies": ["Enemy 1", "Enemy 2"] },
                   { "name": "Jump", "position": [0, 0, -4], "actionType": "Jump", "jumpType": "FrontFlip", "jumpHeight": 1.5 },
                   { "name": "End", "position": [0, 1, -11], "movementType": "Walking" } ]
  })");
}

// One object of every fighting kind and hazard, each in the first encounter, the helicopter its action.
void addHazards(json& l) {
  auto& enemies = l["enemies"];
  enemies.push_back(json::parse(R"({ "name": "Walker 1", "kind": "walker", "walkingSpeed": 1.2,
    "path": [ { "position": [3, 0, -5], "movementType": "Walking", "notes": "slow first" },
              { "position": [3, 0, -8], "actionType": "Jump", "jumpHeight": 1 }, { "position": [0, 0, -8] } ] })"));
  enemies.push_back(json::parse(R"({ "name": "Chaser 1", "kind": "chaser", "position": [-3, 0, -9],
    "movementType": "Walking", "colour": [0.2, 0.2, 0.9] })"));
  enemies.push_back(json::parse(R"({ "name": "Gunner 1", "kind": "gunner", "position": [-4, 0, -7], "banShots": true,
    "bullet": "bullet", "shootDeviation": 0 })"));
  enemies.push_back(json::parse(R"({ "name": "Boss 1", "kind": "boss", "position": [0, 0, -10], "yaw": 180, "health": 5 })"));
  l["bombs"] = json::parse(R"([ { "name": "Bomb 1", "position": [1, 0, -6], "explodeRange": 2.5 } ])");
  l["actions"] = json::parse(R"([ { "name": "Helicopter 1", "kind": "helicopter", "position": [-20, 10, -5], "yaw": 90,
    "speedMultyply": 8, "route": [ { "position": [-4, 7, -8], "yaw": 90 }, { "position": [4, 7, -8] } ] } ])");
  for (const char* name : {"Walker 1", "Chaser 1", "Gunner 1", "Boss 1"}) l["waypoints"][0]["targetEnemies"].push_back(name);
  l["waypoints"][0]["action"] = "Helicopter 1";
}

// A bonus game at the end of validLevel's path ([0, 1, -11]).
json validBonusGame() {
  return json::parse(R"({
    "endHeightPlatform": 3.5, "fadeDuration": 1,
    "enemy": { "name": "Bonus Enemy", "position": [-3, 4.5, -14], "mass": 60 },
    "target": [0, 5.5, -24], "coinsVariants": [50, 100, 150]
  })");
}

const std::string FILE_NAME = "data/levels/level_03.json";

// Every line, in order; `expected` without the file name.
void expectLines(const std::vector<engine::Problem>& found, const std::vector<std::string>& expected) {
  std::vector<std::string> lines, named;
  for (const auto& p : found) lines.push_back(p.text());
  for (const auto& e : expected) named.push_back(FILE_NAME + ": " + e);
  EXPECT_EQ(lines, named);
}

struct BrokenCase {
  const char* name;
  std::function<void(json&)> breakIt;
  std::vector<std::string> expected;  // every line, in order, without the file name
};

// A case that breaks the level with every hazard kind in it.
BrokenCase hazardCase(const char* name, std::function<void(json&)> breakIt, std::vector<std::string> expected) {
  return {name, [breakIt](json& l) { addHazards(l); breakIt(l); }, std::move(expected)};
}

class BrokenLevel : public testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenLevel, IsRefusedWithEveryProblemAndItsPlace) {
  json level = validLevel();
  GetParam().breakIt(level);
  ArchetypeShelf archetypes;
  engine::Problems problems;
  auto read = readLevelText(level.dump(2), FILE_NAME, archetypes, problems);
  EXPECT_FALSE(read.has_value());
  expectLines(problems.list(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenLevel,
    testing::Values(
        BrokenCase{"DanglingTarget", [](json& l) { l["waypoints"][0]["targetEnemies"][1] = "Gunner 7"; },
                   {"/waypoints/0/targetEnemies/1: no object named \"Gunner 7\""}},
        BrokenCase{"TargetOfTheWrongKind", [](json& l) { l["waypoints"][0]["targetEnemies"][0] = "Crate 1"; },
                   {"/waypoints/0/targetEnemies/0: \"Crate 1\" is a prop, not an enemy"}},
        BrokenCase{"ActionThatIsNoAction", [](json& l) { l["waypoints"][0]["action"] = "Enemy 1"; },
                   {"/waypoints/0/action: \"Enemy 1\" is an enemy, not an action"}},
        BrokenCase{"DuplicateName", [](json& l) { l["props"][0]["name"] = "Enemy 2"; },
                   {"/enemies/1/name: \"Enemy 2\" is already the name of /props/0/name"}},
        BrokenCase{"NewerVersion", [](json& l) { l["version"] = 2; l["surprise"] = true; },
                   {"/version: level_03.json is version 2; this build reads version 1"}},
        BrokenCase{"OtherFormat", [](json& l) { l["format"] = "quorral-levels"; },
                   {"/format: expected \"quorral-level\" (got \"quorral-levels\")"}},
        BrokenCase{"UnknownFieldsAnywhere",
                   [](json& l) {
                     l["waypoint"] = json::array();
                     l["enemies"][0]["heigth"] = 2;
                     l["scenery"][0]["from"] = {0, 0, 0};  // a box has no "from"
                   },
                   {"/scenery/0/from: unknown field", "/enemies/0/heigth: unknown field", "/waypoint: unknown field"}},
        BrokenCase{"UnknownEnumerationValue", [](json& l) { l["waypoints"][0]["movementType"] = "Running"; },
                   {"/waypoints/0/movementType: expected \"Runing\" or \"Walking\""}},
        BrokenCase{"UnknownJumpType", [](json& l) { l["waypoints"][1]["jumpType"] = "Backflip"; },
                   {"/waypoints/1/jumpType: expected \"NormalJump\", \"ThroughTheObstacleFirst\", "
                    "\"ThroughTheObstacleSecond\", \"FrontFlip\", \"JumpOver\" or \"QuickRollToRun\""}},
        BrokenCase{"UnknownEnemyKind", [](json& l) { l["enemies"][1]["kind"] = "dancer"; },
                   {"/enemies/1/kind: expected \"idle\", \"walker\", \"chaser\", \"gunner\" or \"boss\" (got \"dancer\")"}},
        BrokenCase{"NegativeAndNotFinite",
                   [](json& l) {
                     l["waypoints"][1]["jumpHeight"] = -1;
                     l["scenery"][0]["size"][1] = 0;
                     l["enemies"][1]["mass"] = 1e300;
                   },
                   {"/scenery/0/size: expected [x, y, z], three numbers from 0.01 to 10000",
                    "/enemies/1/mass: expected a number from 1 to 10000 (got 1e+300)",
                    "/waypoints/1/jumpHeight: expected a number from 0 to 100 (got -1)"}},
        BrokenCase{"EmptyPath", [](json& l) {
                     l["waypoints"] = json::array();
                     l["enemies"] = json::array();
                   },
                   {"/waypoints: the path needs at least two waypoints (got 0)"}},
        BrokenCase{"OneWaypoint", [](json& l) { l["waypoints"] = json::array({l["waypoints"][0]}); },
                   {"/waypoints: the path needs at least two waypoints (got 1)"}},
        BrokenCase{"PathOnOneSpot", [](json& l) {
                     for (auto& w : l["waypoints"]) w["position"] = {0, 0, 0};
                   },
                   {"/waypoints: the path's waypoints all stand on one spot"}},
        hazardCase("WalkerPathOnOneSpot", [](json& l) { for (auto& p : l["enemies"][2]["path"]) p["position"] = {3, 0, -5}; },
                   {"/enemies/2/path: a walker's path has all its points on one spot"}),
        BrokenCase{"NoPath", [](json& l) { l.erase("waypoints"); l["enemies"] = json::array(); },
                   {"/waypoints: missing (a list)"}},
        BrokenCase{"MissingArchetype", [](json& l) { l["enemies"][0]["archetype"] = "ninja"; },
                   {"/enemies/0/archetype: no archetype named \"ninja\" (" + dataPath("archetypes/ninja.json") +
                    " does not exist)"}},
        BrokenCase{"ArchetypeOfTheOtherKind", [](json& l) { l["enemies"][0]["archetype"] = "hero"; },
                   {"/enemies/0/archetype: \"hero\" is a character archetype, not an enemy's"}},
        BrokenCase{"ArchetypeNameLeavingTheFolder", [](json& l) { l["enemies"][0]["archetype"] = "../hero"; },
                   {"/enemies/0/archetype: an archetype is named by letters, digits, '-' and '_' (got \"../hero\")"}},
        BrokenCase{"RampOfNoLength", [](json& l) { l["scenery"][1]["to"] = {0, 0, -8}; },
                   {"/scenery/1/to: a ramp needs \"to\" at least 0.05 m from \"from\""}},
        BrokenCase{"ShallowPit", [](json& l) { l["pits"][0]["depth"] = 2; },
                   {"/pits/0/depth: expected a number from 4 to 1000 (got 2)"}},
        BrokenCase{"BonusGameWithoutCoins",
                   [](json& l) {
                     l["bonusGame"] = validBonusGame();
                     l["bonusGame"]["coinsVariants"] = json::array();
                   },
                   {"/bonusGame/coinsVariants: a hit pays one of these amounts: list at least one"}},
        BrokenCase{"BonusGameIncomplete",
                   [](json& l) {
                     l["bonusGame"] = validBonusGame();
                     l["bonusGame"].erase("coinsVariants");
                     l["bonusGame"].erase("target");
                     l["bonusGame"]["enemy"].erase("position");
                   },
                   {"/bonusGame/enemy/position: missing ([x, y, z])",
                    "/bonusGame/target: missing ([x, y, z])",
                    "/bonusGame/coinsVariants: missing (a list)"}},
        BrokenCase{"BonusGameOutOfRange",
                   [](json& l) {
                     l["bonusGame"] = validBonusGame();
                     l["bonusGame"]["coinsVariants"][1] = -100;
                     l["bonusGame"]["fadeDuration"] = 0;
                     l["bonusGame"]["magnetRadius"] = 0;
                     l["bonusGame"]["target"] = {0, 1e6, -24};
                   },
                   {"/bonusGame/fadeDuration: expected a number from 0.01 to 60 (got 0)",
                    "/bonusGame/target: expected [x, y, z], three numbers from -10000 to 10000",
                    "/bonusGame/magnetRadius: expected a number from 0.1 to 50 (got 0)",
                    "/bonusGame/coinsVariants/1: expected a whole number from 0 to 1000000 (got -100)"}},
        BrokenCase{"BonusGameAboveThePathsEnd",
                   [](json& l) {
                     l["bonusGame"] = validBonusGame();
                     l["bonusGame"]["target"] = {0.5, 6, -11};
                     l["bonusGame"]["enemy"]["position"] = {0, 5, -11.5};
                   },
                   {"/bonusGame/enemy/position: the bonus enemy must stand at least 1 m across from the path's end, "
                    "where the platform is",
                    "/bonusGame/target: the target must stand at least 1 m across from the path's end, where the "
                    "platform is"}},
        BrokenCase{"BonusEnemyAsAnEncountersTarget",
                   [](json& l) {
                     l["bonusGame"] = validBonusGame();
                     l["waypoints"][0]["targetEnemies"][1] = "Bonus Enemy";
                   },
                   {"/waypoints/0/targetEnemies/1: \"Bonus Enemy\" is a bonus enemy, not an enemy"}},
        BrokenCase{"CharacterOverrideOutOfRange",
                   [](json& l) { l["character"] = {{"runningSpeed", 0}, {"lasso", {{"throwingSpeed", -3}}}}; },
                   {"/character/runningSpeed: expected a number from 0.01 to 10000 (got 0)",
                    "/character/lasso/throwingSpeed: expected a number from 0.01 to 10000 (got -3)"}},
        BrokenCase{"TutorialWithoutItsTargets",
                   [](json& l) { l["tutorial"] = {{"firstTargetObject", 3}, {"enemy", "Crate 1"}}; },
                   {"/tutorial/firstTargetObject: expected the name of an object or a point [x, y, z]",
                    "/tutorial/secondTargetObject: missing (the name of an object or a point [x, y, z])",
                    "/tutorial/enemy: \"Crate 1\" is a prop, not an enemy"}},
        BrokenCase{"TutorialBanningAnIdleEnemy",
                   [](json& l) {
                     l["tutorial"] = {{"firstTargetObject", "Crate 1"}, {"secondTargetObject", {0, 0, -9}},
                                      {"enemy", "Enemy 2"}, {"staticEnemies", {"Enemy 1", "Gunner 9"}}, {"targetFOV", 5}};
                   },
                   {"/tutorial/targetFOV: expected a number from 10 to 120 (got 5)",
                    "/tutorial/staticEnemies/0: \"Enemy 1\" is not a gunner: only gunners can be kept from firing",
                    "/tutorial/staticEnemies/1: no object named \"Gunner 9\""}}),
    [](const testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

// Enemies 2 to 5 are the walker, the chaser, the gunner and the boss.
INSTANTIATE_TEST_SUITE_P(
    Hazards, BrokenLevel,
    testing::Values(
        hazardCase("WalkerPathOfOnePoint", [](json& l) { auto& p = l["enemies"][2]["path"]; p.erase(p.begin() + 1, p.end()); },
                   {"/enemies/2/path: a walker's path needs at least two points (got 1)"}),
        hazardCase("WalkerWithoutPath", [](json& l) { l["enemies"][2].erase("path"); },
                   {"/enemies/2/path: missing (a list)"}),
        hazardCase("WalkerPointWithTheCharactersFields",
                   [](json& l) {
                     l["enemies"][2]["path"][1]["jumpType"] = "FrontFlip";
                     l["enemies"][2]["path"][2].erase("position");
                   },
                   {"/enemies/2/path/1/jumpType: unknown field", "/enemies/2/path/2/position: missing ([x, y, z])"}),
        hazardCase("RadiiAndSpeedsOfZero",
                   [](json& l) {
                     l["enemies"][2]["touchRadius"] = 0;
                     l["enemies"][3]["runningSpeed"] = 0;
                     l["bombs"][0]["explodeRange"] = 0;
                   },
                   {"/enemies/2/touchRadius: expected a number from 0.05 to 10 (got 0)",
                    "/enemies/3/runningSpeed: expected a number from 0.01 to 1000000 (got 0)",
                    "/bombs/0/explodeRange: expected a number from 0.1 to 100 (got 0)"}),
        hazardCase("HelicopterWithoutARoute", [](json& l) { l["actions"][0]["route"] = json::array(); },
                   {"/actions/0/route: a helicopter's route needs at least one point"}),
        hazardCase("HelicopterOfNoKnownKind", [](json& l) { l["actions"][0]["kind"] = "plane"; },
                   {"/actions/0/kind: expected \"helicopter\" (got \"plane\")"}),
        hazardCase("ActionNamingNothingOrABomb",
                   [](json& l) {
                     l["waypoints"][0]["action"] = "Helicopter 2";
                     l["waypoints"][1]["action"] = "Bomb 1";
                     l["waypoints"][1]["targetEnemies"] = {"Helicopter 1"};
                   },
                   {"/waypoints/0/action: no object named \"Helicopter 2\"",
                    "/waypoints/1/targetEnemies/0: \"Helicopter 1\" is an action, not an enemy",
                    "/waypoints/1/action: \"Bomb 1\" is a bomb, not an action"}),
        hazardCase("FieldsOfTheOtherShooter",
                   [](json& l) {
                     l["enemies"][4]["health"] = 3;
                     l["enemies"][5]["banShots"] = true;
                   },
                   {"/enemies/4/health: unknown field", "/enemies/5/banShots: unknown field"}),
        hazardCase("ArchetypesOfTheWrongKind",
                   [](json& l) {
                     l["enemies"][2]["archetype"] = "gunner";
                     l["enemies"][4]["bullet"] = "bomb";
                     l["actions"][0]["archetype"] = "bullet_slow";
                   },
                   {"/enemies/2/archetype: \"gunner\" is a gunner or boss archetype, not a walker's or chaser's",
                    "/enemies/4/bullet: \"bomb\" is a bomb archetype, not a bullet's",
                    "/actions/0/archetype: \"bullet_slow\" is a bullet archetype, not a helicopter's"}),
        hazardCase("UnknownMoverGait", [](json& l) { l["enemies"][3]["movementType"] = "Crawling"; },
                   {"/enemies/3/movementType: expected \"Runing\" or \"Walking\""})),
    [](const testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

// A target enemy the character cannot reach with the loop from where it fights (the leg's end, here
// "Jump" at [0, 0, -4]; reach 9 + 0.7 m) is named, and the level is still read.
struct ReachCase {
  const char* name;
  json enemy;                  // added to the level and to the first leg's targets
  json character;              // the level's character overrides
  std::vector<std::string> expected;
};

class TargetReach : public testing::TestWithParam<ReachCase> {};

TEST_P(TargetReach, ATargetBeyondTheLoopFromItsStopIsAWarningNotAProblem) {
  json level = validLevel();
  level["enemies"].push_back(GetParam().enemy);
  level["waypoints"][0]["targetEnemies"].push_back(GetParam().enemy["name"]);
  if (!GetParam().character.is_null()) level["character"] = GetParam().character;
  ArchetypeShelf archetypes;
  engine::Problems problems;
  auto read = readLevelText(level.dump(), FILE_NAME, archetypes, problems);
  ASSERT_TRUE(read) << problems.text();
  expectLines(levelWarnings(*read), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TargetReach,
    testing::Values(
        ReachCase{"IdleWithinReach", json::parse(R"({ "name": "Far", "position": [0, 0, -13.5] })"), nullptr, {}},
        ReachCase{"IdleBeyond", json::parse(R"({ "name": "Far", "position": [3, 0, -16] })"), nullptr,
                  {"/waypoints/0/targetEnemies/2: warning: \"Far\" stands 12.4 m from the stop \"Jump\", beyond the "
                   "lasso's reach (9.7 m): only a hurled body or a blast can reach it"}},
        ReachCase{"GunnerBeyond", json::parse(R"({ "name": "Far", "kind": "gunner", "position": [0, 0, -16] })"), nullptr,
                  {"/waypoints/0/targetEnemies/2: warning: \"Far\" stands 12.0 m from the stop \"Jump\", beyond the "
                   "lasso's reach (9.7 m): only a hurled body or a blast can reach it"}},
        ReachCase{"WalkerWhoseRouteComesNear",
                  json::parse(R"({ "name": "Far", "kind": "walker", "path": [ { "position": [0, 0, -16] }, { "position": [2, 0, -6] } ] })"),
                  nullptr, {}},
        ReachCase{"WalkerThatStaysAway",
                  json::parse(R"({ "name": "Far", "kind": "walker", "path": [ { "position": [0, 0, -16] }, { "position": [0, 0, -20] } ] })"),
                  nullptr,
                  {"/waypoints/0/targetEnemies/2: warning: \"Far\" stands 12.0 m from the stop \"Jump\", beyond the "
                   "lasso's reach (9.7 m): only a hurled body or a blast can reach it"}},
        ReachCase{"ChaserComesToTheCharacter", json::parse(R"({ "name": "Far", "kind": "chaser", "position": [0, 0, -16] })"),
                  nullptr, {}},
        ReachCase{"BossIsNeverCaught", json::parse(R"({ "name": "Far", "kind": "boss", "position": [0, 0, -16] })"), nullptr, {}},
        ReachCase{"ALongerThrow", json::parse(R"({ "name": "Far", "position": [3, 0, -16] })"),
                  json::parse(R"({ "lasso": { "maxThrowDistance": 12 } })"), {}}),
    [](const testing::TestParamInfo<ReachCase>& c) { return std::string(c.param.name); });

TEST(LevelFile, EveryHazardKindKeepsWhatItSays) {
  ArchetypeShelf archetypes;
  engine::Problems problems;
  json l = validLevel();
  addHazards(l);
  auto read = readLevelText(l.dump(), FILE_NAME, archetypes, problems);
  ASSERT_TRUE(read) << problems.text();
  ASSERT_EQ(read->walkers.size(), 1u);
  const WalkerDescription& walker = read->walkers[0];
  ASSERT_EQ(walker.path.size(), 3u);
  EXPECT_FALSE(walker.position) << "stands on its first point";
  EXPECT_EQ(walker.path[0].movementType, MovementType::Walking);
  EXPECT_EQ(walker.path[1].actionType, WaypointActionType::Jump);
  EXPECT_FLOAT_EQ(walker.path[1].jumpHeight, 1);
  EXPECT_FLOAT_EQ(walker.tuning.walkingSpeed, 1.2f);
  EXPECT_GT(walker.tuning.runningSpeed, walker.tuning.walkingSpeed) << "the rest is the archetype's";
  ASSERT_EQ(read->chasers.size(), 1u);
  EXPECT_EQ(read->chasers[0].movementType, MovementType::Walking);
  EXPECT_EQ(read->chasers[0].tuning.figure.colour, glm::vec4(0.2f, 0.2f, 0.9f, 1));
  ASSERT_EQ(read->gunners.size(), 1u);
  EXPECT_TRUE(read->gunners[0].banShots);
  EXPECT_FLOAT_EQ(read->gunners[0].tuning.shootDeviation, 0);
  EXPECT_EQ(read->gunners[0].bulletTuning.allowableCollisionsCount, 3);
  ASSERT_EQ(read->bosses.size(), 1u);
  EXPECT_EQ(read->bosses[0].archetype, "boss");
  EXPECT_EQ(read->bosses[0].tuning.health, 5);
  EXPECT_GT(read->bosses[0].tuning.figure.height, read->gunners[0].tuning.figure.height);
  ASSERT_EQ(read->bombs.size(), 1u);
  EXPECT_FLOAT_EQ(read->bombs[0].tuning.explodeRange, 2.5f);
  ASSERT_EQ(read->helicopters.size(), 1u);
  const HelicopterDescription& heli = read->helicopters[0];
  EXPECT_FLOAT_EQ(heli.tuning.speedMultyply, 8);
  ASSERT_EQ(heli.route.size(), 2u);
  EXPECT_FLOAT_EQ(heli.route[0].yaw, 90);
  EXPECT_FLOAT_EQ(heli.route[1].yaw, 0);
  EXPECT_EQ(read->waypoints[0].action, "Helicopter 1");
}

TEST(ArchetypeNames, TheFirstWordTellsTheKind) {
  const std::pair<const char*, ArchetypeKind> cases[] = {
      {"hero", ArchetypeKind::Character},       {"camera", ArchetypeKind::Camera},  {"enemy", ArchetypeKind::Enemy},
      {"ninja", ArchetypeKind::Enemy},          {"walker", ArchetypeKind::Mover},   {"chaser-fast", ArchetypeKind::Mover},
      {"gunner_sniper", ArchetypeKind::Gunner}, {"boss", ArchetypeKind::Gunner},    {"bullet_slow", ArchetypeKind::Bullet},
      {"bomb", ArchetypeKind::Bomb},            {"helicopter", ArchetypeKind::Helicopter},
      {"bombastic", ArchetypeKind::Enemy},      {"walkers", ArchetypeKind::Enemy}};
  for (const auto& [name, kind] : cases) EXPECT_EQ(ArchetypeShelf::kindOf(name), kind) << name;
}

TEST(ArchetypeNames, AVariantFileIsCheckedAsItsKind) {
  const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "archetype_variant_test" / "archetypes";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "bomb_big.json") << R"({"damageLayerMask": [9], "explodeRange": 0, "explodeForce": 5})";
  ArchetypeShelf shelf(folder.string());
  const std::string file = (folder / "bomb_big.json").string();
  engine::Problems checked;
  shelf.check(file, checked);
  EXPECT_EQ(checked.text(), file + ": /explodeRange: expected a number from 0.1 to 100 (got 0)");
  engine::Problems problems;
  engine::DataReader at(json::object({{"archetype", "bomb_big"}}), FILE_NAME, "/bombs/0", problems);
  EXPECT_EQ(shelf.get<BombArchetype>("bomb_big", at, "archetype"), nullptr);
  EXPECT_EQ(problems.text(), checked.text() + "\n" + FILE_NAME + ": /bombs/0/archetype: archetype \"bomb_big\" has problems (" +
                                 file + ")");
}

// The hero is read one way: a level naming it and `quorral check` on its file refuse the same faults.
TEST(ArchetypeNames, AHeroIsCheckedAlikeOnItsOwnAndThroughALevel) {
  const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "hero_read_alike" / "archetypes";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder.parent_path());
  std::filesystem::copy(dataPath("archetypes"), folder);
  const std::string hero = (folder / "hero.json").string();
  const std::pair<const char*, const char*> edits[] = {
      {R"({"lasso": {"triggerLayer": 25}})", "/lasso/triggerLayer: layer 25 is not named in physics_layers.json"},
      {R"({"character": {"controller": "animation/none.json"}})", "/character/controller: the controller"}};
  for (const auto& [edit, expected] : edits) {
    std::ifstream in(dataPath("archetypes/hero.json"));
    json j = json::parse(in);
    j.merge_patch(json::parse(edit));
    std::ofstream(hero) << j.dump();
    ArchetypeShelf onItsOwn(folder.string()), throughALevel(folder.string());
    engine::Problems checked, read;
    onItsOwn.check(hero, checked);
    EXPECT_FALSE(readLevelText(validLevel().dump(), FILE_NAME, throughALevel, read));
    for (const engine::Problems* p : {&checked, &read})
      EXPECT_NE(p->text().find(hero + ": " + expected), std::string::npos) << edit << "\n" << p->text();
  }
}

TEST(LevelFile, SyntaxErrorsGiveLineAndColumn) {
  ArchetypeShelf archetypes;
  engine::Problems problems;
  EXPECT_FALSE(readLevelText("{\n  \"format\": \"quorral-level\",\n  \"version\": 1,,\n}", FILE_NAME, archetypes, problems));
  ASSERT_EQ(problems.count(), 1u);
  EXPECT_EQ(problems.list()[0].line, 3);
  EXPECT_EQ(problems.list()[0].file, FILE_NAME);
}

TEST(LevelFile, AValidLevelKeepsWhatItSays) {
  ArchetypeShelf archetypes;
  engine::Problems problems;
  json l = validLevel();
  l["character"] = {{"runningSpeed", 7.5}, {"lasso", {{"throwingSpeed", 4}}}};
  auto read = readLevelText(l.dump(), FILE_NAME, archetypes, problems);
  ASSERT_TRUE(read) << problems.text();
  EXPECT_EQ(read->name, "level_03");
  EXPECT_EQ(read->notes, "a test level");
  ASSERT_EQ(read->waypoints.size(), 3u);
  EXPECT_EQ(read->waypoints[1].actionType, WaypointActionType::Jump);
  EXPECT_EQ(read->waypoints[1].jumpType, JumpType::FrontFlip);
  EXPECT_EQ(read->waypoints[2].movementType, MovementType::Walking);
  EXPECT_EQ(read->waypoints[0].targetEnemies, (std::vector<std::string>{"Enemy 1", "Enemy 2"}));
  // Overrides change only what they name; the rest is the archetype's.
  EXPECT_FLOAT_EQ(read->enemies[1].tuning.mass, 70);
  EXPECT_FLOAT_EQ(read->enemies[1].tuning.height, read->enemies[0].tuning.height);
  EXPECT_FLOAT_EQ(read->character.tuning.runningSpeed, 7.5f);
  EXPECT_FLOAT_EQ(read->character.tuning.lasso.tuning.throwingSpeed, 4);
  EXPECT_NE(read->character.tuning.controller, nullptr);
  EXPECT_NE(read->enemyController, nullptr);
  EXPECT_FALSE(read->bonusGame) << "a level without the section has no bonus game";
}

TEST(LevelFile, ABonusGameStandsAtThePathsEndWithItsAmountsAndOverrides) {
  ArchetypeShelf archetypes;
  engine::Problems problems;
  json l = validLevel();
  l["bonusGame"] = validBonusGame();
  auto read = readLevelText(l.dump(), FILE_NAME, archetypes, problems);
  ASSERT_TRUE(read) << problems.text();
  ASSERT_TRUE(read->bonusGame);
  const BonusGameDescription& b = *read->bonusGame;
  EXPECT_EQ(b.name, "BonusGame");
  EXPECT_EQ(b.platform, glm::vec3(0, 1, -11)) << "the platform is under the last waypoint";
  EXPECT_FLOAT_EQ(b.endHeightPlatform, 3.5f);
  EXPECT_FLOAT_EQ(b.fadeDuration, 1);
  EXPECT_EQ(b.enemyName, "Bonus Enemy");
  EXPECT_EQ(b.enemy, glm::vec3(-3, 4.5f, -14));
  EXPECT_FLOAT_EQ(b.enemyTuning.mass, 60);
  EXPECT_FLOAT_EQ(b.enemyTuning.height, read->enemies[0].tuning.height);
  EXPECT_EQ(b.target, glm::vec3(0, 5.5f, -24));
  EXPECT_EQ(b.coinsVariants, (std::vector<int>{50, 100, 150}));
  EXPECT_FLOAT_EQ(b.magnetRadius, BonusGameDescription{}.magnetRadius);
}

TEST(LevelFile, ItsOutlineNamesEveryObjectAndWhatItsReaderAskedOfIt) {
  json l = validLevel();
  addHazards(l);
  l["enemies"][1]["mass"] = "heavy";  // a problem: the outline is made all the same
  ArchetypeShelf archetypes;
  engine::Problems problems;
  LevelOutline outline;
  EXPECT_FALSE(readLevelText(l.dump(), FILE_NAME, archetypes, problems, &outline));
  ASSERT_TRUE(outline.level);
  EXPECT_EQ(outline.level->enemies.size(), 2u);

  std::map<std::string, std::string> pointers;
  for (const auto& o : outline.objects) pointers[o.name] = o.pointer + " " + o.category;
  EXPECT_EQ(pointers["Enemy 2"], "/enemies/1 enemy");
  EXPECT_EQ(pointers["Walker 1"], "/enemies/2 enemy");
  EXPECT_EQ(pointers["Character"], "/character character");
  EXPECT_EQ(pointers["Helicopter 1"], "/actions/0 action");
  EXPECT_EQ(pointers["Jump"], "/waypoints/1 waypoint");
  // An object named as another is in it too: its problem names it, and a tool shows where it stands.
  json twice = validLevel();
  twice["enemies"].push_back(twice["enemies"][0]);
  LevelOutline second;
  EXPECT_FALSE(readLevelText(twice.dump(), FILE_NAME, archetypes, problems, &second));
  const std::string namesake = "/enemies/" + std::to_string(twice["enemies"].size() - 1);
  EXPECT_TRUE(std::any_of(second.objects.begin(), second.objects.end(),
                          [&](const LevelOutline::Object& o) { return o.pointer == namesake && o.name == twice["enemies"][0]["name"]; }));

  const engine::FieldLog& f = outline.fields;
  ASSERT_TRUE(f.find("/enemies/1", "mass"));
  EXPECT_EQ(f.find("/enemies/1", "mass")->fallback, 60) << "an override shows the archetype's value";
  EXPECT_EQ(f.find("/enemies/1", "mass")->range.max, 10000);
  ASSERT_TRUE(f.find("/enemies/0", "yaw"));
  EXPECT_FALSE(f.find("/enemies/0", "yaw")->required);
  EXPECT_TRUE(f.find("/enemies/0", "position")->required);
  EXPECT_EQ(f.find("/enemies/0", "kind")->choices, (std::vector<std::string>{"idle", "walker", "chaser", "gunner", "boss"}));
  EXPECT_EQ(f.find("/waypoints/0", "targetEnemies")->refersTo, "enemy");
  EXPECT_EQ(f.find("/waypoints/2", "action")->refersTo, "action");
  EXPECT_EQ(f.find("/waypoints/1", "jumpType")->choices.size(), 6u);
  EXPECT_TRUE(f.find("/enemies/2/path/1", "position"));
  EXPECT_TRUE(f.find("/character", "position"));
  EXPECT_EQ(f.find("", "character")->kind, engine::FieldInfo::Kind::Object);
  EXPECT_EQ(f.find("/character", "lasso")->kind, engine::FieldInfo::Kind::Object) << "left out: the editor can add it";
  EXPECT_EQ(f.find("/pits/0", "size")->fallback, json({4, 4}));
}

TEST(LevelKinds, EveryStarterOfTheEditorsPaletteReadsWithoutAProblem) {
  int starters = 0;
  for (const LevelKind& kind : levelKinds()) {
    for (const auto& placed : startersOf(kind)) {
      json starter = json::parse(placed.dump());
      SCOPED_TRACE(starter.dump());
      // Of its own kind: the kind table's word, or the section's default left out.
      if (kind.section == "enemies") EXPECT_EQ(starter.value("kind", "idle"), kind.kind);
      if (starter.contains("name")) starter["name"] = starter["name"].get<std::string>() + " 99";  // as the palette names it
      json l = validLevel();
      if (kind.list) l[std::string(kind.section)].push_back(starter);
      else l[std::string(kind.section)] = starter;
      ArchetypeShelf archetypes;
      engine::Problems problems;
      EXPECT_TRUE(readLevelText(l.dump(), FILE_NAME, archetypes, problems)) << problems.text();
      ++starters;
    }
  }
  EXPECT_GE(starters, 14);
}

TEST(LevelIndex, NamesItsLevelsInOrderAndRefusesMissingFiles) {
  engine::Problems problems;
  auto levels = readLevelIndex(levelsDirectory() + "/index.json", problems);
  ASSERT_TRUE(levels) << problems.text();
  ASSERT_GE(levels->size(), 2u);
  EXPECT_EQ(levels->front(), levelsDirectory() + "/tutorial.json");
  for (const auto& l : *levels) EXPECT_EQ(l.find("sandbox"), std::string::npos);

  const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "level_index_test";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "level_01.json") << "{}";
  const std::string index = (folder / "index.json").string();
  std::ofstream(index) << R"({"format": "quorral-level-index", "version": 1,
                              "levels": ["level_01.json", "level_09.json", "../level_01.json"]})";
  engine::Problems broken;
  EXPECT_FALSE(readLevelIndex(index, broken));
  ASSERT_EQ(broken.count(), 2u) << broken.text();
  EXPECT_EQ(broken.list()[0].text(), index + ": /levels/1: no level file \"level_09.json\" in " + folder.string());
  EXPECT_EQ(broken.list()[1].pointer, "/levels/2");
}

}  // namespace
}  // namespace Quorral::content
