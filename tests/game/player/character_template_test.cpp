// The hero's data file and its template: the tuning read with clear errors, the rope's skinning, and
// a whole throw, catch, swing and hurl in a headless scene.
#include <fstream>
#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "engine/render/skinned_mesh_renderer.h"
#include "tests/game/player/player_fixture.h"
#include "tests/param_names.h"

namespace Quorral::testing {
namespace {

using test_names::PrintTo;

TEST(HeroArchetype, TheShippedFileReadsAndItsTuningReachesTheBuiltHero) {
  engine::Problems problems;
  auto hero = shippedHero(problems);
  ASSERT_TRUE(hero.has_value()) << problems.text();
  EXPECT_NE(hero->controller, nullptr);
  // What the designer wrote is what the hero gets, whatever the numbers are.
  std::ifstream in(content::dataPath("archetypes/hero.json"));
  const nlohmann::json file = nlohmann::json::parse(in);
  const nlohmann::json& lassoFile = file["lasso"];
  const LassoTuning& read = hero->lasso.tuning;
  for (const auto& [key, value] : std::initializer_list<std::pair<const char*, float>>{
           {"maxThrowDistance", read.maxThrowDistance}, {"throwingSpeed", read.throwingSpeed},
           {"attractionSpeed", read.attractionSpeed}, {"enemyRotatingSpeed", read.enemyRotatingSpeed},
           {"dynamicObjectRotatingSpeed", read.dynamicObjectRotatingSpeed}, {"throwObjectForce", read.throwObjectForce}})
    EXPECT_FLOAT_EQ(value, lassoFile[key].get<float>()) << key;
  EXPECT_FLOAT_EQ(hero->runningSpeed, file["character"]["runningSpeed"].get<float>());

  engine::Engine e;
  Character* c = buildCharacter(e.scene().root(), *hero);
  Lasso* l = c->Lasso();
  ASSERT_NE(l, nullptr);
  EXPECT_TRUE(l->MissingWiring().empty());
  EXPECT_EQ(l->tuning.throwingSpeed, read.throwingSpeed);
  EXPECT_EQ(l->tuning.maxThrowDistance, read.maxThrowDistance);
  EXPECT_EQ(l->tuning.throwObjectForce, read.throwObjectForce);
  EXPECT_EQ(l->tuning.hitLayers, read.hitLayers);
  EXPECT_EQ(l->lassoReceiver->availableLayers, hero->lasso.availableLayers);
  EXPECT_EQ(c->runningSpeed, hero->runningSpeed);
  EXPECT_EQ(c->node().layer(), Constants::LayersIds::CHARACTER_ID);
  EXPECT_NE(c->animator.get(), nullptr);
  EXPECT_FALSE(l->lassoDestroyer->collider->enabled());
}

struct BrokenCase {
  const char* name;
  const char* edit;      // JSON merged over the shipped file
  const char* expected;  // part of the message
};

class HeroArchetypeErrors : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(HeroArchetypeErrors, ABrokenFieldIsNamedWithTheFile) {
  std::ifstream in(content::dataPath("archetypes/hero.json"));
  nlohmann::json j = nlohmann::json::parse(in);
  j.merge_patch(nlohmann::json::parse(GetParam().edit));
  engine::Problems problems;
  auto doc = engine::parseDataText(j.dump(), "hero.json", problems);
  ASSERT_TRUE(doc) << problems.text();
  auto layers = content::loadPhysicsLayers(content::dataPath("physics_layers.json"), problems);
  ASSERT_TRUE(layers) << problems.text();
  engine::AnimationLibrary animations;
  content::readCharacterArchetype(*doc, *layers, animations, problems);
  ASSERT_TRUE(problems.any());
  EXPECT_NE(problems.text().find(GetParam().expected), std::string::npos) << problems.text();
  EXPECT_NE(problems.text().find("hero.json"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, HeroArchetypeErrors,
    ::testing::Values(BrokenCase{"ZeroThrowingSpeed", R"({"lasso": {"throwingSpeed": 0}})", "/lasso/throwingSpeed"},
                      BrokenCase{"TextForANumber", R"({"character": {"runningSpeed": "fast"}})", "/character/runningSpeed"},
                      BrokenCase{"MissingField", R"({"lasso": {"attractionSpeed": null}})", "/lasso/attractionSpeed"},
                      BrokenCase{"BadLayer", R"({"lasso": {"hitLayers": [0, 40]}})", "/lasso/hitLayers"},
                      BrokenCase{"MisspeltKey", R"({"lasso": {"throwSpeed": 3}})", "/lasso/throwSpeed: unknown field"},
                      BrokenCase{"ZeroEnemyRotatingSpeed", R"({"lasso": {"enemyRotatingSpeed": 0}})",
                                 "/lasso/enemyRotatingSpeed: must be above 0"},
                      BrokenCase{"NegativePropRotatingSpeed", R"({"lasso": {"dynamicObjectRotatingSpeed": -90}})",
                                 "/lasso/dynamicObjectRotatingSpeed: must be above 0"},
                      BrokenCase{"TriggerLayerOutOfRange", R"({"lasso": {"triggerLayer": 32}})", "/lasso/triggerLayer"},
                      BrokenCase{"TriggerLayerUnnamed", R"({"lasso": {"triggerLayer": 25}})",
                                 "/lasso/triggerLayer: layer 25 is not named in physics_layers.json"},
                      BrokenCase{"ControllerMissing", R"({"character": {"controller": "animation/none.controller.json"}})",
                                 "none.controller.json has problems"},
                      BrokenCase{"TargetOffsetNotAPoint", R"({"character": {"targetForEnemies": [0, 1]}})",
                                 "/character/targetForEnemies"},
                      BrokenCase{"PivotOrientationTooLarge", R"({"lasso": {"rotatorThrow": [0, 720, 0]}})",
                                 "/lasso/rotatorThrow"},
                      BrokenCase{"InfiniteSpeed", R"({"lasso": {"throwingSpeed": 1e308}})",
                                 "/lasso/throwingSpeed: expected a number from 0.01 to 10000 (got 1e+308)"},
                      BrokenCase{"TinyRadius", R"({"lasso": {"receiver": {"radius": 1e-40}}})",
                                 "/lasso/receiver/radius: expected a number from 0.05 to 10 (got 1e-40)"},
                      BrokenCase{"ControllerOutsideTheData", R"({"character": {"controller": "../../../../etc/passwd"}})",
                                 "/character/controller: \"../../../../etc/passwd\" leads out of the data folder"},
                      BrokenCase{"ColourOutOfRange", R"({"character": {"colour": [1e308, -5, 0]}})",
                                 "/character/colour: expected [r, g, b] or [r, g, b, a], numbers from 0 to 1"}),
    [](const auto& p) { return std::string(p.param.name); });

// The lasso stays silent about missing wiring; it names what it lacks for its builder to report.
TEST(HeroArchetype, ALassoNamesTheWiringItLacks) {
  engine::Problems problems;
  auto hero = shippedHero(problems);
  ASSERT_TRUE(hero.has_value()) << problems.text();
  const std::pair<const char*, void (*)(Lasso&)> cases[] = {
      {"lassoReceiver", [](Lasso& l) { l.lassoReceiver = nullptr; }},
      {"joint", [](Lasso& l) { l.joint = nullptr; }},
      {"fourLassoBone", [](Lasso& l) { l.fourLassoBone = nullptr; }},
      {"tempTransform", [](Lasso& l) { l.tempTransform = nullptr; }},
      {"trailRenderer", [](Lasso& l) { l.trailRenderer = nullptr; }}};
  for (const auto& [name, unwire] : cases) {
    engine::Engine e;
    Lasso& lasso = *buildCharacter(e.scene().root(), *hero)->Lasso();
    unwire(lasso);
    EXPECT_EQ(lasso.MissingWiring(), std::vector<std::string>{name});
  }
}

TEST(HeroArchetype, AMissingFileFailsWithItsName) {
  engine::Problems problems;
  content::PhysicsLayers layers;
  engine::AnimationLibrary animations;
  EXPECT_FALSE(content::loadCharacterArchetype("/nonexistent/hero.json", layers, animations, problems).has_value());
  EXPECT_NE(problems.text().find("/nonexistent/hero.json"), std::string::npos);
}

// Skins one vertex the way the renderer does.
glm::vec3 skinned(const engine::MeshData& m, const std::vector<glm::mat4>& palette, std::size_t v) {
  glm::vec4 p(0);
  for (int k = 0; k < 4; ++k)
    p += m.boneWeights[v][k] * (palette[m.boneIndices[v][k]] * glm::vec4(m.positions[v], 1));
  return glm::vec3(p);
}

TEST(LassoRope, TheRopeRunsThroughItsBonesAndTheLoopScalesWithTheFourthBone) {
  engine::Engine e;
  engine::Node* root = e.scene().createNode("Rope");
  std::vector<engine::Node*> bones;
  for (int i = 0; i < 4; ++i) bones.push_back(e.scene().createNode("Bone" + std::to_string(i), i == 3 ? bones[2] : root));
  engine::MeshData mesh = content::lassoRopeMesh(0.03f, 0.5f);
  auto* skin = root->addComponent<engine::SkinnedMeshRenderer>(engine::makeMesh(mesh));
  skin->setBones({bones[0], bones[1], bones[2], bones[3]});
  bones[0]->setPosition(glm::vec3(0, 1.3f, 0));
  bones[1]->setPosition(glm::vec3(0.3f, 1.4f, 0));
  bones[2]->setPosition(glm::vec3(0.3f, 1.4f, -8));
  bones[2]->lookAt(glm::vec3(0.3f, 1.4f, -20));

  auto loopExtent = [&](float scale) {
    bones[3]->setLocalScale(glm::vec3(scale));
    std::vector<glm::mat4> palette;
    skin->boneMatrices(palette);
    float far = 0, nearTube = 1e9f;
    for (std::size_t v = 0; v < mesh.positions.size(); ++v) {
      glm::vec3 p = skinned(mesh, palette, v);
      if (mesh.boneIndices[v][0] == 3 && mesh.boneWeights[v][0] == 1.0f)
        far = std::max(far, glm::distance(p, bones[2]->position()));
      else
        nearTube = std::min(nearTube, glm::distance(p, bones[1]->position()));
    }
    return std::pair{far, nearTube};
  };
  auto [open, tube] = loopExtent(1.0f);
  EXPECT_NEAR(open, 2 * 0.5f + 0.03f, 0.01f);  // the ring lies ahead of the loop end
  EXPECT_NEAR(tube, 0.03f, 0.005f);            // the rope passes through the hand
  EXPECT_NEAR(loopExtent(0.0f).first, 0.0f, 1e-5f);
}

using HeroScene = PlayerTest;

TEST_F(HeroScene, TheBuiltHeroCatchesSwingsThroughAnEnemyAndHurlsTheBodyAlongTheAim) {
  build();
  IdleEnemy* caught = addEnemy("Caught", glm::vec3(hand().x, 0, -4));
  IdleEnemy* swept = addEnemy("Swept", glm::vec3(1.6f, 0, 0.6f));  // inside the swing's circle
  frames(1);
  pressAt(chestOf(caught));
  ASSERT_TRUE(runUntil([this] { return lasso->Rotating(); }, 60));
  EXPECT_TRUE(caught->Killed());

  // The pivot spins about the vertical, the joint carries the body round, and the held body's
  // trigger knocks down the enemy in its way.
  engine::Node& body = caught->BodyRigidbody()->node();
  ASSERT_TRUE(runUntil([&] { return swept->Killed(); }, 60));
  EXPECT_EQ(lasso->lassoDestroyer->LastEnemy(), swept);
  EXPECT_LT(glm::distance(body.position(), lasso->secondLassoObjectTransform->position()), 0.8f);
  EXPECT_NEAR(glm::distance(lasso->secondLassoObjectTransform->position(), lasso->firstLassoPointTransform->position()),
              0.0f, 1e-4f);

  glm::vec3 releasedAt(0), direction(0);
  auto watch = lasso->OnRotating.listen([&](bool value) {
    if (!value) {
      releasedAt = body.position();
      direction = lasso->ThrowDirection();
    }
  });
  pressAt(glm::vec3(-8, 0, -9));
  ASSERT_TRUE(runUntil([this] { return !lasso->Rotating(); }, 120));
  frames(10);
  glm::vec3 travelled = body.position() - releasedAt;
  EXPECT_GT(glm::length(travelled), 3.0f);
  EXPECT_GT(glm::dot(glm::normalize(travelled), direction), 0.9f) << "the body flies along the aim";
  EXPECT_TRUE(ready());
}

}  // namespace
}  // namespace Quorral::testing
