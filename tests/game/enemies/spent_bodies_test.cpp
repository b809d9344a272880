// What lies at rest is no weapon: a corpse that has come to rest, pushed into any fighting kind at
// 4 m/s, and a spent bullet thrown at it as fast, neither kill it nor take a hit off a boss; the same
// corpse still in motion does. Every kind is built from its shipped archetype file.
#include "game/content/hazard_archetypes.h"
#include "tests/game/enemies/hazard_fixture.h"

namespace Quorral::testing {
namespace {

using Layers = Constants::LayersIds;

enum class Striker { CorpseAtRest, CorpseInMotion, SpentBullet };

struct SpentCase {
  const char* kind;  // the archetype file under data/archetypes/
  Striker striker;
  bool struck;  // killed, or a hit off the boss
};

std::string caseName(const ::testing::TestParamInfo<SpentCase>& info) {
  const char* striker[] = {"CorpseAtRest", "CorpseInMotion", "SpentBullet"};
  return std::string(info.param.kind) + "_" + striker[static_cast<int>(info.param.striker)];
}

constexpr float PUSH = 4.0f;  // metres per second
const glm::vec3 TARGET_AT(0, 0, -7);

class SpentBodies : public HazardTest, public ::testing::WithParamInterface<SpentCase> {
protected:
  void SetUp() override { build(); }

  template <class T>
  T load(std::optional<T> (*loader)(const std::string&, engine::Problems&), const std::string& kind) {
    engine::Problems problems;
    std::optional<T> a = loader(content::dataPath("archetypes/" + kind + ".json"), problems);
    EXPECT_TRUE(a.has_value()) << problems.text();
    return a.value_or(T{});
  }

  // The kind as a level builds it; unarmed, so that nothing but the strike acts on it.
  Enemy* buildKind(const std::string& kind) {
    using namespace content;
    if (kind == "enemy") return buildIdleEnemy(scene(), nullptr, kind, load(loadEnemyArchetype, kind), controller);
    if (kind == "walker") return buildMovingEnemy(scene(), nullptr, kind, load(loadMoverArchetype, kind), controller);
    if (kind == "chaser")
      return buildTargetingMovingEnemy(scene(), nullptr, kind, load(loadMoverArchetype, kind), controller);
    if (kind == "gunner")
      return buildStaticEnemy(scene(), nullptr, kind, load(loadGunnerArchetype, kind), bulletTuning, effects,
                              controller);
    return buildBossStaticEnemy(scene(), nullptr, kind, load(loadGunnerArchetype, kind), bulletTuning, effects,
                                controller);
  }
  bool struck(Enemy* e) const {
    if (auto* boss = dynamic_cast<BossStaticEnemy*>(e)) return boss->HitsNumber() > 0;
    return e->Killed();
  }

  // A plain enemy killed beside the target, left to settle when `atRest`, then pushed into it.
  void pushCorpse(bool atRest) {
    IdleEnemy* corpse = content::buildIdleEnemy(scene(), nullptr, "Corpse", content::EnemyArchetype{}, controller);
    corpse->node().setPosition(TARGET_AT + glm::vec3(0, 0, 1.3f));
    frames(2);
    corpse->Kill();
    if (atRest) {
      ASSERT_TRUE(runUntil([&] { return !corpse->InProgressToRagdoll(); }, 600)) << "the corpse comes to rest";
      ASSERT_EQ(corpse->BodyCollider()->node().layer(), Layers::IGNORE_CHARACTERS_ID);
    }
    const glm::vec3 from = corpse->BodyRigidbody()->node().position();
    corpse->AddForce(glm::normalize(TARGET_AT + glm::vec3(0, 0.9f, 0) - from) * PUSH);
  }

  // A bullet made harmless by its first contact (with the ground, where it does not stick), then
  // thrown at the target's chest.
  void throwSpentBullet() {
    content::BulletArchetype spent = load(content::loadBulletArchetype, "bullet");
    spent.allowableCollisionsCount = 1;
    spent.stuckLayers = 0;
    engine::Node* node = content::bulletTemplate(spent).instantiate(scene(), nullptr);
    node->setPosition(TARGET_AT + glm::vec3(0, 0.3f, 1.2f));
    auto* bullet = node->getComponent<Bullet>();
    ASSERT_TRUE(runUntil([&] { return bullet->Stucked(); }, 120)) << "spent on the ground";
    ASSERT_EQ(node->layer(), Layers::IGNORE_CHARACTERS_ID);
    node->setPosition(TARGET_AT + glm::vec3(0, 1.1f, 0.9f));
    bullet->Rigidbody()->setVelocity(glm::vec3(0, 0, -PUSH));
  }
};

TEST_P(SpentBodies, OnlyABodyStillInMotionStrikes) {
  const SpentCase& k = GetParam();
  Enemy* target = place(buildKind(k.kind), TARGET_AT, TARGET_AT + glm::vec3(0, 0, 5));
  frames(2);
  switch (k.striker) {
    case Striker::CorpseAtRest: ASSERT_NO_FATAL_FAILURE(pushCorpse(true)); break;
    case Striker::CorpseInMotion: ASSERT_NO_FATAL_FAILURE(pushCorpse(false)); break;
    case Striker::SpentBullet: ASSERT_NO_FATAL_FAILURE(throwSpentBullet()); break;
  }
  frames(60);
  EXPECT_EQ(struck(target), k.struck);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SpentBodies,
    ::testing::Values(SpentCase{"enemy", Striker::CorpseAtRest, false}, SpentCase{"enemy", Striker::SpentBullet, false},
                      SpentCase{"enemy", Striker::CorpseInMotion, true},
                      SpentCase{"walker", Striker::CorpseAtRest, false}, SpentCase{"walker", Striker::SpentBullet, false},
                      SpentCase{"walker", Striker::CorpseInMotion, true},
                      SpentCase{"chaser", Striker::CorpseAtRest, false}, SpentCase{"chaser", Striker::SpentBullet, false},
                      SpentCase{"chaser", Striker::CorpseInMotion, true},
                      SpentCase{"gunner", Striker::CorpseAtRest, false}, SpentCase{"gunner", Striker::SpentBullet, false},
                      SpentCase{"gunner", Striker::CorpseInMotion, true},
                      SpentCase{"boss", Striker::CorpseAtRest, false}, SpentCase{"boss", Striker::SpentBullet, false},
                      SpentCase{"boss", Striker::CorpseInMotion, true}),
    caseName);

}  // namespace
}  // namespace Quorral::testing
