// The gunner: it warns a second ahead of every shot, fires on its timer, aims true without deviation,
// holds fire when banned and stops for good with Stop.
#include "engine/tween/tween.h"
#include "tests/game/enemies/hazard_fixture.h"

namespace Quorral::testing {
namespace {

class Gunner : public HazardTest {
protected:
  void SetUp() override {
    build();
    content::GunnerArchetype tuning;
    tuning.timeBetweenShooting = 3;
    tuning.shootDeviation = 0;
    // Far enough that no shot lands before the timeline below has been read.
    gunner = addGunner("Gunner", {0, 0, -9}, tuning);
    shots = gunner->OnShot.listen([this](engine::Node*, const glm::vec3&) { shotAt.push_back(seconds()); });
    frames(1);
  }
  double seconds() { return engine_.time().time - armedAt; }
  // Runs `s` seconds, noting when the warning sign changes.
  void run(double s) {
    const int n = static_cast<int>(std::lround(s * 60));
    for (int i = 0; i < n; ++i) {
      const bool before = gunner->DangerPanelIsActive();
      frames(1);
      if (gunner->DangerPanelIsActive() != before) warnings.push_back({seconds(), gunner->DangerPanelIsActive()});
    }
  }
  void arm() {
    armedAt = engine_.time().time;
    gunner->Setup(target());
  }

  StaticEnemy* gunner = nullptr;
  double armedAt = 0;
  std::vector<double> shotAt;
  std::vector<std::pair<double, bool>> warnings;
  engine::Subscription shots;
};

// Frame times add up in floats and a shot restarts the timer at 0, so each shot may come a frame
// after its second.
constexpr double LATE = 3.5 / 60;

TEST_F(Gunner, WarnsAtArmingFiresAfterOneSecondThenEveryThreeWithASecondOfWarning) {
  arm();
  run(1.0 / 60);
  EXPECT_TRUE(gunner->DangerPanelIsActive()) << "shown from the first armed frame";
  EXPECT_EQ(gunner->dangerPanelContainer->localScale(), glm::vec3(1));
  run(7.2);
  ASSERT_EQ(shotAt.size(), 3u);
  EXPECT_NEAR(shotAt[0], 1.0, LATE);
  EXPECT_NEAR(shotAt[1], 4.0, 2 * LATE);
  EXPECT_NEAR(shotAt[2], 7.0, 3 * LATE);
  // Hidden by each shot, back two seconds later for the last second before the next.
  ASSERT_GE(warnings.size(), 5u);
  const bool shown[] = {true, false, true, false, true};
  const double at[] = {0, 1, 3, 4, 6};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(warnings[i].second, shown[i]) << i;
    EXPECT_NEAR(warnings[i].first, at[i], (i + 1) * LATE) << i;
  }
}

TEST_F(Gunner, StopHidesTheWarningAndEndsTheShooting) {
  arm();
  run(1.5);
  ASSERT_EQ(shotAt.size(), 1u);
  run(1.8);
  ASSERT_TRUE(gunner->DangerPanelIsActive());
  gunner->Stop();
  EXPECT_FALSE(gunner->DangerPanelIsActive());
  EXPECT_EQ(gunner->dangerPanelContainer->localScale(), glm::vec3(0));
  run(6);
  EXPECT_EQ(shotAt.size(), 1u);
  EXPECT_FALSE(gunner->DangerPanelIsActive());
}

TEST_F(Gunner, BannedKeepsItsWarningAndNeverFires) {
  gunner->BanShots();
  arm();
  run(8);
  EXPECT_TRUE(shotAt.empty());
  EXPECT_TRUE(bullets().empty());
  EXPECT_TRUE(gunner->DangerPanelIsActive());
}

TEST_F(Gunner, WithoutDeviationTheBulletFliesStraightAtTheTargetAndTheMuzzleFlashes) {
  arm();
  run(1.05);
  ASSERT_EQ(shotAt.size(), 1u);
  std::vector<Bullet*> flying = bullets();
  ASSERT_EQ(flying.size(), 1u);
  EXPECT_TRUE(gunner->shootParticleSystem->isAlive());
  const glm::vec3 from = gunner->bulletSpawnPoint->position();
  const glm::vec3 v = flying[0]->Rigidbody()->velocity();
  const glm::vec3 aim = glm::normalize(target()->position() - from);
  // Gravity has bent it for at most a frame.
  EXPECT_GT(glm::dot(glm::normalize(v), aim), 0.999f);
  EXPECT_NEAR(glm::length(v), 16.0f, 0.3f);
}

TEST_F(Gunner, ACaughtOrDeadGunnerRefusesToBeArmed) {
  gunner->Kill();
  arm();
  EXPECT_FALSE(gunner->Targeting());
  EXPECT_FALSE(gunner->DangerPanelIsActive());
  run(3);
  EXPECT_TRUE(shotAt.empty());
}

TEST_F(Gunner, TurnsUprightTowardItsTargetAtItsTurningSpeed) {
  gunner->node().lookAt({-10, 0, -9});  // side on to the character
  gunner->targetingSpeed = 90;
  arm();
  run(0.5);
  const glm::vec3 f = gunner->node().forward();
  EXPECT_NEAR(f.y, 0, 1e-5f) << "upright, though the target is higher";
  const float turned = glm::degrees(std::acos(glm::dot(f, glm::vec3(-1, 0, 0))));
  EXPECT_NEAR(turned, 45, 2);
  run(1.5);
  EXPECT_GT(glm::dot(gunner->node().forward(), glm::vec3(0, 0, 1)), 0.999f);
}

}  // namespace
}  // namespace Quorral::testing
