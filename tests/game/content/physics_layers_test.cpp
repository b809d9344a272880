// The layer matrix file: the game's own file, and broken files refused with a message that says where.
#include <gtest/gtest.h>

#include "engine/physics/physics_world.h"
#include "game/base/constants.h"
#include "game/content/physics_layers.h"
#include "tests/param_names.h"

namespace Quorral::content {
namespace {

using test_names::PrintTo;

using Layers = Constants::LayersIds;
// These two numbers are written out because the table below mixes them with the named ids. They
// have to stay in step with the numbering used in the matrix file.
constexpr int LASSO_TRIGGER = 10;
constexpr int DEFAULT = 0;

TEST(PhysicsLayersFile, TheGamesMatrixKeepsThePairsTheGameRelyOn) {
  engine::Problems problems;
  auto layers = loadPhysicsLayers(dataPath("physics_layers.json"), problems);
  ASSERT_TRUE(layers) << problems.text();

  struct Pair {
    int a, b;
    bool collide;
  };
  const Pair pairs[] = {
      {Layers::CHARACTER_ID, Layers::IGNORE_CHARACTERS_ID, false},  // corpses and spent bullets
      {Layers::CHARACTER_ID, Layers::ATTRACTED_DYNAMIC_OBJECT_ID, false},
      {Layers::CHARACTER_ID, LASSO_TRIGGER, false},
      {Layers::CHARACTER_ID, Layers::BULLET_ID, true},
      {Layers::CHARACTER_ID, Layers::ENEMY_ID, true},
      {Layers::CHARACTER_ID, DEFAULT, true},
      {Layers::ENEMY_ID, Layers::ENEMY_ID, true},
      {Layers::ENEMY_ID, Layers::DYNAMIC_OBJECT_ID, true},
      {Layers::ENEMY_ID, Layers::IGNORE_CHARACTERS_ID, true},
      {Layers::ENEMY_ID, Layers::ATTRACTED_DYNAMIC_OBJECT_ID, true},
      {Layers::ENEMY_ID, LASSO_TRIGGER, true},
      {Layers::DYNAMIC_OBJECT_ID, LASSO_TRIGGER, true},
      {Layers::IGNORE_CHARACTERS_ID, DEFAULT, true},
      {Layers::ATTRACTED_DYNAMIC_OBJECT_ID, DEFAULT, true},
      {Layers::BULLET_ID, DEFAULT, true},
      {Layers::BULLET_ID, Layers::BULLET_ID, false},
  };
  for (const Pair& p : pairs) {
    EXPECT_EQ(layers->collide(p.a, p.b), p.collide) << p.a << " x " << p.b;
    EXPECT_EQ(layers->collide(p.b, p.a), p.collide) << p.b << " x " << p.a;
  }
  EXPECT_EQ(layers->names[Layers::IGNORE_CHARACTERS_ID], "IgnoreCharacters");
}

TEST(PhysicsLayersFile, ApplyingSetsEveryPairOfTheWorld) {
  engine::Engine engine;
  auto& world = engine.system<engine::PhysicsWorld>();
  // Starting with this pair switched off proves that applying also writes the colliding pairs.
  // Code that only switched ignored pairs off would leave 3 and 4 apart and fail the check below.
  world.setLayersCollide(3, 4, false);  // a pair the file leaves colliding
  engine::Problems problems;
  // The text has no "layers" block, so plain numbers must work without names. 31 is the highest
  // layer accepted, since 32 is refused further down, and its pair is a layer ignoring itself.
  auto doc = engine::parseDataText(R"({"ignore": [[8, 14], [31, 31]]})", "layers.json", problems);
  ASSERT_TRUE(doc) << problems.text();
  auto layers = readPhysicsLayers(*doc, problems);
  ASSERT_TRUE(layers) << problems.text();
  applyPhysicsLayers(*layers, world);
  EXPECT_FALSE(world.layersCollide(8, 14));
  // The file lists the pair once, as 8 then 14, yet the world must ignore it in either order.
  EXPECT_FALSE(world.layersCollide(14, 8));
  EXPECT_FALSE(world.layersCollide(31, 31));
  EXPECT_TRUE(world.layersCollide(3, 4));
  // Layer 8 appears in an ignored pair, but only with 14, so it must still collide with itself.
  EXPECT_TRUE(world.layersCollide(8, 8));
}

struct BrokenFile {
  const char* name;
  const char* text;
  const char* message;  // a part of the error
};

class BrokenPhysicsLayers : public ::testing::TestWithParam<BrokenFile> {};

TEST_P(BrokenPhysicsLayers, AreRefusedWithTheFileThePlaceAndTheFault) {
  engine::Problems problems;
  auto doc = engine::parseDataText(GetParam().text, "broken_layers.json", problems);
  EXPECT_FALSE(doc && readPhysicsLayers(*doc, problems));
  const std::string errors = problems.text();
  EXPECT_NE(problems.text().find("broken_layers.json"), std::string::npos) << problems.text();
  EXPECT_NE(problems.text().find(GetParam().message), std::string::npos) << problems.text();
}

// Places count from zero, so /ignore/1/1 is the second number of the second pair. 4294967305 is 2
// to the 32nd plus 9: cut down to 32 bits it would pass as layer 9, so the range must be checked
// on the wide value. The long key has the value 8 but is refused all the same.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenPhysicsLayers,
    ::testing::Values(
        BrokenFile{"NotJson", R"({"ignore": [[8, 14]],})", "broken_layers.json:1:"},
        BrokenFile{"NoIgnoreList", R"({"layers": {"8": "Character"}})", "/ignore: missing"},
        BrokenFile{"IgnoreNotAList", R"({"ignore": {"8": 14}})", "/ignore: expected a list"},
        BrokenFile{"PairOfThree", R"({"ignore": [[8, 14, 15]]})", "/ignore/0: expected a pair"},
        BrokenFile{"LayerOutOfRange", R"({"ignore": [[8, 14], [8, 32]]})", "/ignore/1/1: expected a layer number"},
        BrokenFile{"NegativeLayer", R"({"ignore": [[-1, 14]]})", "/ignore/0/0: expected a layer number"},
        BrokenFile{"UnknownName", R"({"layers": {"8": "Character"}, "ignore": [["Character", "Ghosts"]]})",
                   "/ignore/0/1: no layer is named \"Ghosts\""},
        BrokenFile{"BadLayerKey", R"({"layers": {"eight": "Character"}, "ignore": []})", "/layers/eight: layer keys"},
        BrokenFile{"LayerKeyOutOfRange", R"({"layers": {"40": "Far"}, "ignore": []})", "/layers/40: layer keys"},
        BrokenFile{"EmptyName", R"({"layers": {"8": ""}, "ignore": []})", "/layers/8: expected the layer's name"},
        BrokenFile{"LayerPast32Bits", R"({"ignore": [[4294967305, 14]]})", "/ignore/0/0: expected a layer number"},
        BrokenFile{"HugeLayerKey", R"({"layers": {"00000000000000000008": "Far"}, "ignore": []})", "/layers/00000000000000000008: layer keys"},
        BrokenFile{"UnknownField", R"({"ignore": [], "ingore": []})", "/ingore: unknown field"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(PhysicsLayersFile, AMissingFileIsNamed) {
  engine::Problems problems;
  EXPECT_FALSE(loadPhysicsLayers("/nonexistent/physics_layers.json", problems));
  EXPECT_NE(problems.text().find("/nonexistent/physics_layers.json: cannot open"), std::string::npos) << problems.text();
}

}  // namespace
}  // namespace Quorral::content
