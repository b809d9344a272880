// Themes: the shipped set reads and is used, broken files are refused with their places, and the
// dressing keeps clear of play and holds no collider.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/core.h"
#include "engine/physics/physics.h"
#include "game/content/dressing.h"
#include "game/content/level/level_reader.h"
#include "game/content/level/level_template.h"

namespace Quorral::content {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::vector<std::string> shippedLevels() {
  engine::Problems problems;
  auto levels = readLevelIndex(levelsDirectory() + "/index.json", problems);
  return levels ? *levels : std::vector<std::string>{};
}

TEST(Themes, EveryShippedThemeReadsAndTheLevelsUseThemAll) {
  std::set<std::string> shipped, used;
  for (const auto& entry : fs::directory_iterator(themesDirectory())) {
    engine::Problems problems;
    auto theme = readTheme(entry.path().string(), problems);
    ASSERT_TRUE(theme) << entry.path() << ": " << (problems.any() ? problems.list().front().text() : "");
    EXPECT_TRUE(theme->land);
    EXPECT_FALSE(theme->dressing.pieces.empty()) << theme->name;
    shipped.insert(theme->name);
  }
  ArchetypeShelf archetypes;
  for (const std::string& file : shippedLevels()) {
    engine::Problems problems;
    auto level = readLevel(file, archetypes, problems);
    ASSERT_TRUE(level) << file;
    if (level->theme) used.insert(level->theme->name);
  }
  EXPECT_GE(shipped.size(), 4u);
  EXPECT_EQ(used, shipped);
}

json validTheme() {
  return json::parse(R"({
    "format": "quorral-theme", "version": 1,
    "palette": { "ground": [0.5, 0.7, 0.4] },
    "land": { "floor": [0.3, 0.5, 0.3], "cliffs": [0.5, 0.4, 0.3] },
    "sky": { "fogStart": 30, "fogEnd": 120 },
    "dressing": { "seed": 3, "pieces": [ { "kind": "pine", "scale": [1, 2], "colours": { "needles": [0.2, 0.4, 0.3] } } ] }
  })");
}

struct BrokenTheme {
  const char* name;
  std::function<void(json&)> breakIt;
  std::vector<std::string> expected;  // every line, without the file name
};
std::ostream& operator<<(std::ostream& os, const BrokenTheme& c) { return os << c.name; }

class BrokenThemeFile : public testing::TestWithParam<BrokenTheme> {};

TEST_P(BrokenThemeFile, IsRefusedWithEveryProblemAndItsPlace) {
  const fs::path file = fs::path(testing::TempDir()) / "broken_theme.json";
  json theme = validTheme();
  GetParam().breakIt(theme);
  std::ofstream(file) << theme.dump(2);
  engine::Problems problems;
  EXPECT_FALSE(readTheme(file.string(), problems));
  std::vector<std::string> lines, expected;
  for (const auto& p : problems.list()) lines.push_back(p.text());
  for (const auto& e : GetParam().expected) expected.push_back(file.string() + ": " + e);
  EXPECT_EQ(lines, expected);
  fs::remove(file);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenThemeFile,
    testing::Values(
        BrokenTheme{"UnknownKind", [](json& t) { t["dressing"]["pieces"][0]["kind"] = "palm"; },
                    {"/dressing/pieces/0/kind: no dressing of the kind \"palm\" (\"pine\", \"tree\", \"bush\", \"rock\", "
                     "\"boulders\", \"cactus\", \"mesa\", \"mountain\", \"hill\", \"house\", \"shed\", \"fence\", "
                     "\"crates\", \"boat\", \"buoy\", \"piling\", \"lamp\", \"ice-shard\", \"snowman\", \"flowers\")"}},
        BrokenTheme{"UnknownPart", [](json& t) { t["dressing"]["pieces"][0]["colours"]["leaves"] = {0, 1, 0}; },
                    {"/dressing/pieces/0/colours/leaves: a pine has no part \"leaves\" (\"trunk\", \"needles\", \"tips\")"}},
        BrokenTheme{"FogEndsBeforeItStarts", [](json& t) { t["sky"]["fogEnd"] = 20; },
                    {"/sky/fogEnd: expected more than fogStart (30)"}},
        BrokenTheme{"LargestSizeFirst", [](json& t) { t["dressing"]["pieces"][0]["scale"] = {2, 1}; },
                    {"/dressing/pieces/0/scale: expected the smallest size first"}},
        BrokenTheme{"LandWithoutItsColours", [](json& t) { t["land"].erase("cliffs"); t["land"]["cliff"] = {1, 1, 1}; },
                    {"/land/cliffs: missing ([r, g, b] or [r, g, b, a])", "/land/cliff: unknown field"}},
        BrokenTheme{"OtherFormat", [](json& t) { t["format"] = "quorral-level"; },
                    {"/format: expected \"quorral-theme\" (got \"quorral-level\")"}}));

TEST(Themes, ALevelNamingNoThemeOrAPathIsRefused) {
  for (const auto& [given, message] : std::vector<std::pair<std::string, std::string>>{
           {"jungle", "/theme: no theme named \"jungle\" (" + themesDirectory() + "/jungle.json does not exist)"},
           {"../levels/level_01", "/theme: a theme is named by letters, digits, '-' and '_' (got \"../levels/level_01\")"}}) {
    json level = json::parse(R"({ "format": "quorral-level", "version": 1,
      "scenery": [ { "name": "Ground", "position": [0, -0.5, -5], "size": [10, 1, 20] } ],
      "waypoints": [ { "name": "Start", "position": [0, 0, 0] }, { "name": "End", "position": [0, 0, -8] } ] })");
    level["theme"] = given;
    ArchetypeShelf archetypes;
    engine::Problems problems;
    EXPECT_FALSE(readLevelText(level.dump(), "t.json", archetypes, problems));
    ASSERT_EQ(problems.count(), 1u) << given;
    EXPECT_EQ(problems.list().front().text(), "t.json: " + message);
  }
}

// Every piece stands clear of the play area by the theme's margin beyond its own reach, every copy of
// a level is dressed alike, and a smaller share keeps a subset of the same pieces.
TEST(Dressing, KeepsClearOfPlayAlikeEveryTimeAndThinsToASubset) {
  ArchetypeShelf archetypes;
  for (const std::string& file : shippedLevels()) {
    engine::Problems problems;
    auto level = readLevel(file, archetypes, problems);
    ASSERT_TRUE(level) << file;
    if (!level->theme) continue;  // the plain look has no dressing
    const Theme& theme = *level->theme;
    const PlayArea area = playArea(*level);
    const auto all = placeDressing(theme, area, level->name, 1);
    const auto again = placeDressing(theme, area, level->name, 1);
    const auto some = placeDressing(theme, area, level->name, 0.4f);
    ASSERT_EQ(all.size(), again.size()) << file;
    EXPECT_GT(all.size(), some.size()) << file;
    std::set<std::tuple<float, float>> kept;
    for (std::size_t i = 0; i < all.size(); ++i) {
      const DressingPlacement& p = all[i];
      EXPECT_EQ(p.position, again[i].position) << file;
      EXPECT_GE(area.clearance({p.position.x, p.position.z}), theme.dressing.margin + p.piece->radius * p.scale - 1e-3f)
          << file << ": a piece at " << p.position.x << ", " << p.position.z;
      kept.insert({p.position.x, p.position.z});
    }
    for (const DressingPlacement& p : some) EXPECT_TRUE(kept.count({p.position.x, p.position.z})) << file;
  }
}

TEST(Dressing, AThemedLevelsLandHoldsNoCollider) {
  ArchetypeShelf archetypes;
  engine::Problems problems;
  auto level = readLevel(levelPath("level_01"), archetypes, problems);
  ASSERT_TRUE(level && level->theme);
  auto shared = std::make_shared<const LevelDescription>(*level);
  engine::Engine engine{3};
  engine::Node* copy = levelTemplate(shared).instantiate(engine.scene());
  engine::Node* land = nullptr;
  for (auto& c : copy->children())
    if (c->name() == "Land") land = c.get();
  ASSERT_TRUE(land);
  EXPECT_GT(land->children().size(), 20u);
  EXPECT_TRUE(land->getComponentsInChildren<engine::Collider>().empty());
  EXPECT_TRUE(land->getComponentsInChildren<engine::RigidBody>().empty());
}

}  // namespace
}  // namespace Quorral::content
