// The cues beside a gunner's warning: the sign stays readable far off, the ring closes as the shot
// comes, the aim line shows only while the warning is up, the muzzle lights at the shot.
#include "game/feedback/shot_cues.h"

#include "tests/game/enemies/hazard_fixture.h"

namespace Quorral::testing {
namespace {

class ShotCuesTest : public HazardTest {
protected:
  void SetUp() override { build(); }

  StaticEnemy* armed(const glm::vec3& at) {
    content::GunnerArchetype tuning;
    tuning.timeBetweenShooting = 3;
    StaticEnemy* g = addGunner("Gunner", at, tuning);
    frames(1);
    g->Setup(target());
    frames(1);
    return g;
  }
  static ShotCues& cuesOf(StaticEnemy* g) { return *g->node().getComponent<ShotCues>(); }
  static std::size_t litMarks(const ShotCues& c) {
    std::size_t n = 0;
    for (const auto& mark : c.ring) n += mark->activeSelf() ? 1 : 0;
    return n;
  }
  // The sign's drawn height in pixels, from its foot up.
  float signPixels(const ShotCues& c) const {
    const glm::vec3 foot = c.face->position();
    const glm::vec3 top = foot + glm::vec3(0, c.faceHeight * c.face->localScale().y, 0);
    return glm::length(pixelOf(top) - pixelOf(foot));
  }
};

TEST_F(ShotCuesTest, TheRingClosesOverTheWarningSecondAndTheAimLineShowsOnlyWhileItIsUp) {
  StaticEnemy* g = armed({0, 0, -9});
  ShotCues& c = cuesOf(g);
  ASSERT_FALSE(c.ring.empty());
  ASSERT_TRUE(g->DangerPanelIsActive());
  std::size_t lit = 0, shots = 0;
  engine::Subscription s = g->OnShot.listen([&](engine::Node*, const glm::vec3&) { ++shots; });
  while (shots == 0) {
    ASSERT_LT(engine_.time().time, 3.0) << "no shot";
    EXPECT_TRUE(c.aimLine->activeSelf());
    EXPECT_GE(litMarks(c), lit) << "the ring never empties before the shot";
    lit = litMarks(c);
    if (c.Progress() < 0.5f) EXPECT_LT(lit, c.ring.size() / 2 + 1) << "half way to the shot at " << c.Progress();
    frames(1);
  }
  EXPECT_GE(lit, c.ring.size() - 1) << "all but the last mark lit by the last frame before the shot";
  // The line ran from the muzzle to what the gunner aims at.
  EXPECT_FALSE(c.aimLine->activeSelf());
  EXPECT_EQ(litMarks(c), 0u);
  EXPECT_TRUE(c.muzzleFlash->activeSelf()) << "lit in the shot's frame";
  frames(10);
  EXPECT_FALSE(c.muzzleFlash->activeSelf()) << "a flash, not a lamp";
  frames(60);
  EXPECT_FALSE(c.aimLine->activeSelf()) << "no warning, no line";
}

TEST_F(ShotCuesTest, TheAimLineJoinsTheMuzzleToTheTarget) {
  StaticEnemy* g = armed({3, 0, -9});
  frames(30);
  ShotCues& c = cuesOf(g);
  ASSERT_TRUE(c.aimLine->activeSelf());
  const glm::vec3 from = g->bulletSpawnPoint->position(), to = target()->position();
  EXPECT_LT(glm::length(c.aimLine->position() - (from + to) * 0.5f), 0.01f);
  EXPECT_NEAR(c.aimLine->localScale().z, glm::length(to - from), 0.01f);
  const glm::vec3 along = c.aimLine->rotation() * glm::vec3(0, 0, 1);
  EXPECT_GT(std::abs(glm::dot(along, glm::normalize(to - from))), 0.999f);
}

TEST_F(ShotCuesTest, TheSignReadsFarOffAndKeepsItsOwnSizeNearBy) {
  struct Case {
    float distance;
    float fieldOfView;  // a long lens brings the near case close
    bool grown;
  };
  for (const Case& k : {Case{6, 25, false}, Case{6, 60, true}, Case{24, 60, true}}) {
    camera->fieldOfView = k.fieldOfView;
    StaticEnemy* g = armed({0, 0, -k.distance});
    const ShotCues& c = cuesOf(g);
    const std::string at = std::to_string(k.distance) + " m at " + std::to_string(k.fieldOfView) + " degrees";
    if (k.grown) {
      EXPECT_GT(c.face->localScale().y, 1.0f) << at;
      EXPECT_NEAR(signPixels(c), c.signPixels, 3.0f) << at;  // the headless screen is 960 tall
    } else {
      EXPECT_EQ(c.face->localScale().y, 1.0f) << at;
      EXPECT_GE(signPixels(c), c.signPixels) << at;
    }
    scene().destroy(&g->node());
    frames(1);
  }
}

}  // namespace
}  // namespace Quorral::testing
