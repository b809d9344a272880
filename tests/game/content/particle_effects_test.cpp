// Particle effect files: the shipped ones read and play as their looping says; a broken one is refused
// with the field and what is wrong.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/core.h"
#include "game/content/data_folder.h"
#include "game/content/particle_effects.h"

namespace Quorral::content {
namespace {

TEST(ParticleEffectFiles, EveryShippedEffectMakesParticlesAndTheOneShotsEnd) {
  engine::Problems problems;
  auto effects = loadParticleEffects(dataPath("effects"), problems);
  ASSERT_TRUE(effects) << problems.text();
  for (const engine::ParticleSettings* s :
       {&effects->fireworks, &effects->muzzleFlash, &effects->bombFuse, &effects->bombFlash, &effects->bombShockRing,
        &effects->bombFireball, &effects->bombDebris, &effects->bonusSparkles, &effects->sparkles}) {
    engine::Engine e;
    auto* fx = e.scene().createNode("Fx")->addComponent<engine::ParticleSystem>(*s);
    fx->play();
    for (int i = 0; i < 3; ++i) e.frame(1.0 / 60);
    EXPECT_FALSE(fx->particles().empty()) << s - &effects->fireworks;
    for (int i = 0; i < 300; ++i) e.frame(1.0 / 60);
    EXPECT_EQ(fx->isAlive(), s->looping) << s - &effects->fireworks;
  }
}

TEST(ParticleEffectFiles, ABrokenFieldIsNamedWithItsPlace) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"rate": -1})", "/rate: expected a number from 0 to 10000 (got -1)"},
      {R"({"lifetime": [2, 1]})", "/lifetime: expected [min, max] with min at most max"},
      {R"({"speed": [1]})", "/speed"},
      {R"({"bursts": [[0, 2.5]]})", "/bursts/0: expected [time, count] with a whole count"},
      {R"({"bursts": {"at": 0}})", "/bursts"},
      {R"({"axis": [0, 0, 0]})", "/axis: expected a direction, not [0, 0, 0]"},
      {R"({"coneAngle": 200})", "/coneAngle: expected a number from 0 to 180 (got 200)"},
      {R"({"startColor": [2, 0, 0]})", "/startColor: expected [r, g, b] or [r, g, b, a], numbers from 0 to 1"},
      {R"({"colour": [1, 1, 1]})", "/colour: unknown field"},
      {R"({"looping": "yes"})", "/looping"}};
  for (const auto& [text, expected] : cases) {
    engine::Problems problems;
    auto doc = engine::parseDataText(text, "effects/spark.json", problems);
    ASSERT_TRUE(doc) << problems.text();
    readParticleEffect(*doc, problems);
    EXPECT_NE(problems.text().find(std::string("effects/spark.json: ") + expected), std::string::npos)
        << text << "\n" << problems.text();
  }
}

TEST(ParticleEffectFiles, AMissingEffectIsNamedByItsFile) {
  const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "quorral_effects_missing";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::filesystem::copy(dataPath("effects"), folder);
  std::filesystem::remove(folder / "bomb_debris.json");
  engine::Problems problems;
  EXPECT_FALSE(loadParticleEffects(folder.string(), problems));
  EXPECT_EQ(problems.count(), 1u) << problems.text();
  EXPECT_NE(problems.text().find("bomb_debris.json"), std::string::npos) << problems.text();
}

}  // namespace
}  // namespace Quorral::content
