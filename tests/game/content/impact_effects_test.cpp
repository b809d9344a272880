// Impact effects: a prop that hits the ground hard strikes sparks where it lands; a gentle one none,
// and neither raises the dust of a limp body.
#include "game/content/impact_effects.h"

#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "game/content/data_folder.h"
#include "game/content/particle_effects.h"
#include "game/content/scenery.h"

namespace Quorral::content {
namespace {

TEST(ImpactEffects, AHardLandingStrikesSparksWhereItLandsAndAGentleOneNone) {
  engine::Problems problems;
  const auto shipped = loadParticleEffects(dataPath("effects"), problems);
  ASSERT_TRUE(shipped) << problems.text();
  for (const auto& [height, sparks] : {std::pair{3.0f, true}, std::pair{0.05f, false}}) {
    engine::Engine engine{3};
    engine::Scene& scene = engine.scene();
    addStaticBox(scene, "Ground", {0, -0.5f, 0}, {20, 1, 20}, glm::vec4(1));
    engine::Node* effects = scene.createNode("Impact Effects");
    effects->addComponent<ImpactEffects>(shipped->impactDust, shipped->impactSparks);
    addProp(scene, "Crate", PropKind::Crate, {2, height, -3});
    std::size_t most = 0, dust = 0;
    glm::vec3 at(0);
    for (int i = 0; i < 90; ++i) {
      engine.frame(1.0 / 60.0);
      for (auto* fx : effects->getComponentsInChildren<engine::ParticleSystem>()) {
        if (fx->node().name() == "Dust") dust = std::max(dust, fx->particles().size());
        if (fx->node().name() == "Sparks" && fx->particles().size() > most) {
          most = fx->particles().size();
          at = fx->node().position();
        }
      }
    }
    EXPECT_EQ(most > 0, sparks) << "dropped from " << height << " m";
    EXPECT_EQ(dust, 0u) << "a crate is no limp body";
    if (sparks) {
      EXPECT_NEAR(at.x, 2, 0.5f);
      EXPECT_NEAR(at.y, 0, 0.3f);
      EXPECT_NEAR(at.z, -3, 0.5f);
    }
  }
}

}  // namespace
}  // namespace Quorral::content
