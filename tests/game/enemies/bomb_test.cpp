// Bombs: what sets one off and what does not, the blast on enemies (push growing to the edge of the
// range) and props, chains that run each bomb once and always end, and the effect left playing.
#include "tests/game/enemies/hazard_fixture.h"
#include "tests/param_names.h"

namespace Quorral::testing {
namespace {

using test_names::PrintTo;

class Bombs : public HazardTest {
protected:
  void SetUp() override { build(); }
  Bomb* watched(const std::string& name, const glm::vec3& at) {
    Bomb* b = addBomb(name, at);
    subs.push_back(b->OnExploded.listen([this, name](const std::vector<Enemy*>& struck) {
      std::string line = name + " exploded";
      for (Enemy* e : struck) line += " " + e->node().name();
      record(line);
    }));
    return b;
  }
  // A body on `layer` flung at the bomb at `speed`, without gravity.
  void fling(const Bomb& bomb, int layer, float speed) {
    engine::Node* n = scene().createNode("Striker");
    n->setLayer(layer);
    n->setPosition(bomb.node().position() + glm::vec3(0, 0.4f, 1.5f));
    n->addComponent<engine::SphereCollider>(0.2f);
    auto* body = n->addComponent<engine::RigidBody>();
    body->setUseGravity(false);
    body->setVelocity({0, 0, -speed});
  }
  std::vector<engine::Subscription> subs;
};

struct Strike {
  const char* name;
  int layer;
  float speed;
  bool withBody;
  bool explodes;
};

class BombStrike : public Bombs, public ::testing::WithParamInterface<Strike> {};

// The contact as the physics hands it over, so the speeds are exact.
TEST_P(BombStrike, GoesOffOnlyFasterThanThreeFromABodyOnItsLayers) {
  const Strike& s = GetParam();
  engine::Ref<Bomb> bomb = watched("Bomb", {4, 0, -4});
  engine::Node* other = scene().createNode("Striker");
  other->setLayer(s.layer);
  engine::Collision c;
  c.otherCollider = other->addComponent<engine::SphereCollider>(0.2f);
  if (s.withBody) c.otherRigidbody = other->addComponent<engine::RigidBody>();
  c.relativeVelocity = glm::vec3(0, 0, s.speed);
  c.contacts.push_back({});
  frames(1);
  bomb->onContactBegin(c);
  EXPECT_EQ(bomb->Activated(), s.explodes);
  frames(1);
  EXPECT_EQ(!bomb.present(), s.explodes);
}

INSTANTIATE_TEST_SUITE_P(Cases, BombStrike,
                         ::testing::Values(Strike{"PropAtThree", 12, 3.0f, true, false},
                                           Strike{"PropAtThreePointZeroOne", 12, 3.01f, true, true},
                                           Strike{"EnemyBone", 9, 8.0f, true, true},
                                           Strike{"OffItsLayers", 13, 12.0f, true, false},
                                           Strike{"NoBody", 12, 12.0f, false, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Bombs, AHurledBodyStrikingItSetsItOff) {
  engine::Ref<Bomb> bomb = watched("Bomb", {4, 0, -4});
  frames(1);
  fling(*bomb, Constants::LayersIds::DYNAMIC_OBJECT_ID, 8);
  frames(30);
  EXPECT_FALSE(bomb.present());
  EXPECT_EQ(events, (std::vector<std::string>{"Bomb exploded"}));
}

TEST_F(Bombs, ABlastKnocksDownEnemiesInRangeWithAPushThatGrowsToTheEdge) {
  Bomb* b = watched("Bomb", {0, 0, -6});
  IdleEnemy* centre = addEnemy("Centre", {0, 0, -6});
  IdleEnemy* edge = addEnemy("Edge", {bombTuning.explodeRange - 0.2f, 0, -6});
  IdleEnemy* away = addEnemy("Away", {bombTuning.explodeRange + 1.5f, 0, -6});
  // Held still: the bomb and the enemy it overlaps would push each other apart.
  b->getComponent<engine::RigidBody>()->setKinematic(true);
  frames(1);
  b->Activate();
  EXPECT_TRUE(centre->Killed());
  EXPECT_TRUE(edge->Killed());
  EXPECT_FALSE(away->Killed());
  EXPECT_LT(glm::length(centre->BodyRigidbody()->velocity()), 0.01f) << "no push at the very centre";
  const float share = (bombTuning.explodeRange - 0.2f) / bombTuning.explodeRange;
  EXPECT_NEAR(edge->BodyRigidbody()->velocity().x, bombTuning.explodeForce * share, 0.01f);
  EXPECT_EQ(events.back(), "Bomb exploded Centre Edge");
}

TEST_F(Bombs, APropInRangeGetsAnImpulseAway) {
  Bomb* b = watched("Bomb", {0, 0, -6});
  engine::RigidBody* crate = addProp({2, 0.4f, -6}, 4);
  frames(1);
  b->Activate();
  frames(1);
  EXPECT_GT(crate->velocity().x, 0.5f);
}

TEST_F(Bombs, AChainOfThreeSetsOffEachBombOnceAndEnds) {
  // Each within the next one's reach and the first within the last's, so the chain could loop.
  const float step = bombTuning.explodeRange * 0.8f;
  Bomb* first = watched("A", {0, 0, -6});
  watched("B", {step, 0, -6});
  watched("C", {step * 0.5f, 0, -6 - step * 0.8f});
  frames(1);
  first->Activate();
  std::vector<std::string> lines = events;
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (std::vector<std::string>{"A exploded", "B exploded", "C exploded"}));
  frames(1);
  EXPECT_TRUE(scene().findAll<Bomb>().empty());
}

TEST_F(Bombs, ItsEffectPlaysOnAfterTheBombIsGoneAndLeavesAScorch) {
  Bomb* b = watched("Bomb", {0, 0, -6});
  frames(1);
  engine::Ref<engine::Node> effect = b->particleSystemContainer;
  auto scorch = [&] {
    for (auto& c : effect->children())
      if (c->name() == "Scorch") return c.get();
    return static_cast<engine::Node*>(nullptr);
  };
  ASSERT_TRUE(scorch());
  EXPECT_FALSE(scorch()->activeSelf()) << "no mark on the ground before the blast";
  b->Activate();
  frames(5);
  ASSERT_TRUE(effect.present());
  int alive = 0;
  for (auto* fx : effect->getComponentsInChildren<engine::ParticleSystem>()) alive += fx->isAlive() ? 1 : 0;
  EXPECT_EQ(alive, 5) << "flash, shock ring, fireball, smoke and debris";
  EXPECT_TRUE(scorch()->activeSelf()) << "the scorch stays where the bomb went off";
}

}  // namespace
}  // namespace Quorral::testing
