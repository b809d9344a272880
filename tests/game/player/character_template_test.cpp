// The hero's data file and its template: the tuning read with clear errors, the rope's skinning, and
// a whole throw, catch, swing and hurl in a headless scene.
#include <fstream>
#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "engine/render/skinned_mesh_renderer.h"
#include "tests/game/player/player_fixture.h"

namespace Quorral::testing {
namespace {

TEST(HeroArchetype, TheShippedFileReadsAndItsTuningReachesTheBuiltHero) {
  std::string error;
  auto hero = content::loadCharacterArchetype(content::dataPath("archetypes/hero.json"), error);
  ASSERT_TRUE(hero.has_value()) << error;
  EXPECT_NE(hero->controller, nullptr);
  // The feel the tuning is chosen for: a quick flight, a quicker return, a fast swing.
  EXPECT_GE(1.0f / hero->lasso.throwingSpeed, 0.25f);
  EXPECT_LE(1.0f / hero->lasso.throwingSpeed, 0.35f);
  EXPECT_GT(hero->lasso.attractionSpeed, hero->lasso.throwingSpeed);
  EXPECT_GE(hero->lasso.enemyRotatingSpeed, 540.0f);
  EXPECT_LE(hero->lasso.enemyRotatingSpeed, 720.0f);

  engine::Engine e;
  Character* c = buildCharacter(e.scene().root(), *hero);
  Lasso* l = c->Lasso();
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->throwingSpeed, hero->lasso.throwingSpeed);
  EXPECT_EQ(l->hitLayers, hero->lasso.hitLayers);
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
  content::readCharacterArchetype(*doc, problems);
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
                      BrokenCase{"TargetOffsetNotAPoint", R"({"character": {"targetForEnemies": [0, 1]}})",
                                 "/character/targetForEnemies"},
                      BrokenCase{"PivotOrientationTooLarge", R"({"lasso": {"rotatorThrow": [0, 720, 0]}})",
                                 "/lasso/rotatorThrow"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(HeroArchetype, ALassoLayerTheLayerFileDoesNotNameIsRefused) {
  std::ifstream in(content::dataPath("archetypes/hero.json"));
  nlohmann::json j = nlohmann::json::parse(in);
  j["lasso"]["triggerLayer"] = 11;
  const std::string path = ::testing::TempDir() + "quorral_hero_unnamed_layer.json";
  std::ofstream(path) << j.dump();
  std::string error;
  EXPECT_FALSE(content::loadCharacterArchetype(path, error).has_value());
  EXPECT_NE(error.find("/lasso/triggerLayer: layer 11 is not named"), std::string::npos) << error;
}

TEST(HeroArchetype, AMissingFileFailsWithItsName) {
  std::string error;
  EXPECT_FALSE(content::loadCharacterArchetype("/nonexistent/hero.json", error).has_value());
  EXPECT_NE(error.find("/nonexistent/hero.json"), std::string::npos);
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
