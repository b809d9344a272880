#include "tests/engine/render/render_fixture.h"

namespace {

using render_test::RenderTest;

class ParticleTest : public RenderTest {
protected:
  engine::ParticleSystem* system(engine::ParticleSettings s) {
    return scene.createNode("Fx")->addComponent<engine::ParticleSystem>(std::move(s));
  }
  static engine::ParticleSettings burst(int count, float lifetime) {
    engine::ParticleSettings s;
    s.looping = false;
    s.duration = 0.5f;
    s.rate = 0;
    s.bursts = {{0, count}};
    s.lifetime = {lifetime, lifetime};
    return s;
  }
};

TEST_F(ParticleTest, ABurstLivesItsLifetimeThenTheSystemIsDone) {
  auto* fx = system(burst(25, 1.0f));
  frames(1);
  EXPECT_TRUE(fx->isPlaying());
  EXPECT_EQ(fx->particles().size(), 25u);
  frames(55);  // 0.93 s
  EXPECT_EQ(fx->particles().size(), 25u);
  EXPECT_FALSE(fx->isPlaying());  // the half-second cycle is over, nothing more comes
  frames(6);
  EXPECT_TRUE(fx->particles().empty());
  EXPECT_FALSE(fx->isAlive());
}

TEST_F(ParticleTest, ARateEmitsThatManyPerSecondAndStopLetsTheLiveOnesFinish) {
  engine::ParticleSettings s;
  s.rate = 30;
  s.lifetime = {2, 2};
  auto* fx = system(s);
  frames(60);
  EXPECT_NEAR(static_cast<double>(fx->particles().size()), 30, 1);
  fx->stop();
  std::size_t live = fx->particles().size();
  frames(30);
  EXPECT_FALSE(fx->isPlaying());
  EXPECT_EQ(fx->particles().size(), live);  // none born, none dead yet
  frames(95);
  EXPECT_TRUE(fx->particles().empty());
}

TEST_F(ParticleTest, LoopingBurstsRepeatEveryCycleAndTheCapHolds) {
  engine::ParticleSettings s = burst(10, 5);
  s.looping = true;
  s.maxParticles = 25;
  auto* fx = system(s);
  frames(1);
  EXPECT_EQ(fx->particles().size(), 10u);
  frames(30);  // one cycle on: the burst again
  EXPECT_EQ(fx->particles().size(), 20u);
  frames(30);
  EXPECT_EQ(fx->particles().size(), 25u);  // the third burst only fills up to the cap
}

TEST_F(ParticleTest, PlayAfterAStopStartsANewCycleAndPlayOnStartCanBeTurnedOff) {
  engine::ParticleSettings s = burst(5, 0.2f);
  s.playOnStart = false;
  auto* fx = system(s);
  frames(20);
  EXPECT_TRUE(fx->particles().empty());
  fx->play();
  frames(1);
  EXPECT_EQ(fx->particles().size(), 5u);
  frames(40);
  fx->play();
  frames(1);
  EXPECT_EQ(fx->particles().size(), 5u);
}

TEST_F(ParticleTest, ParticlesFallUnderGravityAndChangeSizeAndColourOverTheirLife) {
  engine::ParticleSettings s = burst(1, 1);
  s.speed = {0, 0};
  s.gravity = {0, -10, 0};
  s.size = {1, 1};
  s.endSize = 3;
  s.startColor = {1, 0, 0, 1};
  s.endColor = {0, 0, 1, 0};
  auto* fx = system(s);
  frames(1);
  frames(30);
  const engine::Particle& p = fx->particles().front();
  EXPECT_LT(p.position.y, -1);  // about half of g t^2 after half a second
  EXPECT_GT(p.position.y, -1.5f);
  EXPECT_NEAR(fx->sizeOf(p), 2, 0.1f);
  glm::vec4 c = fx->colorOf(p);
  EXPECT_NEAR(c.r, 0.5f, 0.05f);
  EXPECT_NEAR(c.b, 0.5f, 0.05f);
  EXPECT_NEAR(c.a, 0.5f, 0.05f);
}

}  // namespace
