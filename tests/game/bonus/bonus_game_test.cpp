// The bonus game on a hand-built stage: the opening (platform, enemy, target, magnet), a hit paying
// from coinsVariants with slow motion, a miss, the order of the two volumes, touches by others, and a
// bonus body that leaves the world.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/core.h"
#include "engine/physics/physics.h"
#include "game/base/constants.h"
#include "game/base/time_manager.h"
#include "game/bonus/bonus_game.h"
#include "game/enemies/idle_enemy.h"
#include "game/flow/level.h"
#include "game/player/character.h"

namespace Quorral {
namespace {

constexpr double FRAME = 1.0 / 60.0;

class BonusTest : public ::testing::Test {
protected:
  BonusTest() {
    scene().createNode("Time")->addComponent<TimeManager>();
    root = scene().createNode("Level");
    root->addComponent<Level>();
    engine::Node* heroNode = scene().createNode("Character", root);
    character = heroNode->addComponent<Character>();

    engine::Node* bonusNode = scene().createNode("BonusGame", root);
    bonus = bonusNode->addComponent<BonusGame>();
    platform = scene().createNode("Platform", bonusNode);
    platform->addComponent<engine::RigidBody>()->setKinematic(true);
    platform->addComponent<engine::BoxCollider>(glm::vec3(2, 0.4f, 2), glm::vec3(0, -0.2f, 0));

    engine::Node* enemyNode = scene().createNode("Bonus Enemy", bonusNode);
    enemyNode->setPosition({0, 5, -4});
    enemy = enemyNode->addComponent<IdleEnemy>();
    bodyPart = scene().createNode("Bone", enemyNode);
    bodyPart->setLayer(Constants::LayersIds::ENEMY_ID);
    bodyPart->addComponent<engine::SphereCollider>(0.2f);
    partBody = bodyPart->addComponent<engine::RigidBody>();
    partBody->setUseGravity(false);

    target = scene().createNode("Target", bonusNode);
    target->setPosition({0, 5, -12});
    target->setLocalScale(glm::vec3(0));
    targetCollider = target->addComponent<engine::BoxCollider>(glm::vec3(0.3f, 0.3f, 0.02f));
    target->setActive(false);

    magnetNode = scene().createNode("Magnet", bonusNode);
    magnetNode->setPosition({0, 5, -10});
    magnetNode->setLocalScale(glm::vec3(0));
    magnetNode->addComponent<engine::SphereCollider>(0.1f)->setTrigger(true);  // 1.4 at full size
    magnet = magnetNode->addComponent<BonusBodyPartsMagnit>();
    magnet->targetEnemy = enemy;

    engine::Node* missNode = scene().createNode("Miss", bonusNode);
    missNode->setPosition({0, 5, -20});
    missNode->addComponent<engine::BoxCollider>(glm::vec3(20, 20, 4))->setTrigger(true);
    miss = missNode->addComponent<BonusMissObjectHandler>();
    miss->targetEnemy = enemy;
    missNode->setActive(false);
    missRef = missNode;
    magnetRef = magnetNode;

    engine::Node* handlerNode = scene().createNode("Points", bonusNode);
    points = handlerNode->addComponent<BonusPointHandler>();
    points->magnit = magnet;
    points->coinsVariants = {5, 10, 20};
    shatter = scene().createNode("Shatter", magnetNode);
    points->magnitShatterObject = shatter;

    bonus->enemy = enemy;
    bonus->pointHandler = points;
    bonus->missObjectHandler = miss;
    bonus->platformTransform = platform;
    bonus->magnitObject = magnetNode;
    bonus->targetObject = target;
    bonus->targetCollider = targetCollider;
    bonus->endHeightPlatform = 4;
    bonus->fadeDuration = 0.5f;

    subs.push_back(bonus->OnHitting.listen([this](int c) { events.push_back("hit " + std::to_string(c)); }));
    subs.push_back(bonus->OnMissing.listen([this] { events.push_back("miss"); }));
    frames(1);
  }

  engine::Scene& scene() { return engine_.scene(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine_.frame(FRAME);
  }
  void open() {
    bonus->Setup(character);
    bonus->StartProcess();
    frames(90);  // 0.5 s rise, 0.25 s enemy, 0.25 s target
  }
  // Sends the body part flying along -Z: through the magnet (z = -10) into the miss volume (z < -18).
  void hurl() { partBody->setVelocity({0, 0, -25}); }

  engine::Engine engine_{5};
  engine::Node* root = nullptr;
  Character* character = nullptr;
  BonusGame* bonus = nullptr;
  engine::Node* platform = nullptr;
  IdleEnemy* enemy = nullptr;
  engine::Node* bodyPart = nullptr;
  engine::RigidBody* partBody = nullptr;
  engine::Node* target = nullptr;
  engine::Collider* targetCollider = nullptr;
  engine::Node* magnetNode = nullptr;
  BonusBodyPartsMagnit* magnet = nullptr;
  BonusMissObjectHandler* miss = nullptr;
  BonusPointHandler* points = nullptr;
  engine::Node* shatter = nullptr;
  engine::Ref<engine::Node> magnetRef, missRef;  // the detectors remove their own nodes
  std::vector<std::string> events;
  std::vector<engine::Subscription> subs;
};

TEST_F(BonusTest, TheOpeningLiftsTheCharacterThenShowsTheEnemyThenTheTarget) {
  EXPECT_EQ(enemy->node().localScale(), glm::vec3(0)) << "hidden until the platform has risen";
  EXPECT_FALSE(targetCollider->enabled());
  bonus->Setup(character);
  EXPECT_TRUE(target->activeSelf());
  EXPECT_TRUE(miss->node().activeSelf());
  bonus->StartProcess();
  EXPECT_EQ(character->node().parent(), platform) << "the character rides the platform";
  frames(31);
  EXPECT_NEAR(platform->position().y, 4, 1e-4f);
  EXPECT_NEAR(character->node().position().y, 4, 1e-4f);
  EXPECT_LT(enemy->node().localScale().x, 1);
  frames(16);
  EXPECT_NEAR(enemy->node().localScale().x, 1, 1e-4f);
  frames(17);
  EXPECT_NEAR(target->localScale().x, BonusGame::READY_SCALE, 1e-3f);
  EXPECT_NEAR(magnetNode->localScale().x, BonusGame::READY_SCALE, 1e-3f);
  EXPECT_TRUE(targetCollider->enabled());
  EXPECT_EQ(shatter->parent(), root) << "the shatter object outlives the magnet";
  EXPECT_TRUE(events.empty());
}

TEST_F(BonusTest, AHitPaysOnceFromTheListSlowsTimeAndStopsTheMissVolume) {
  open();
  hurl();
  frames(60);
  ASSERT_EQ(events.size(), 1u);
  const int coins = std::stoi(events[0].substr(4));
  EXPECT_TRUE(coins == 5 || coins == 10 || coins == 20) << events[0];
  EXPECT_TRUE(bonus->Reported());
  EXPECT_LT(engine_.time().timeScale, 1.0f) << "slow motion on the hit";
  EXPECT_FALSE(magnetRef) << "the magnet removes itself";
  EXPECT_TRUE(miss->Stopped());
  frames(300);
  EXPECT_EQ(events.size(), 1u) << "the body went on into the miss volume: no miss after a hit";
}

TEST_F(BonusTest, AMissFirstReportsTheMissAndALaterMagnetTouchPaysNothing) {
  open();
  bodyPart->setPosition({0, 5, -19});  // inside the miss volume
  partBody->setVelocity({0, 0, 30});   // and back out through the magnet
  frames(60);
  EXPECT_EQ(events, (std::vector<std::string>{"miss"}));
  EXPECT_FALSE(missRef);
  EXPECT_FALSE(magnetRef) << "the magnet still heard the touch";
  EXPECT_LT(engine_.time().timeScale, 1.0f) << "the point handler still slowed time";
}

TEST_F(BonusTest, OtherBodiesAreIgnoredAndABonusBodyThatLeavesTheWorldIsAMiss) {
  open();
  engine::Node* crate = scene().createNode("Crate");
  crate->setPosition({0, 5, -4});
  crate->setLayer(Constants::LayersIds::DYNAMIC_OBJECT_ID);
  crate->addComponent<engine::SphereCollider>(0.3f);
  auto* body = crate->addComponent<engine::RigidBody>();
  body->setUseGravity(false);
  body->setVelocity({0, 0, -25});
  frames(90);
  EXPECT_TRUE(events.empty()) << "a prop through both volumes";
  scene().destroy(&enemy->node());  // a removal volume took the bonus body
  frames(2);
  EXPECT_EQ(events, (std::vector<std::string>{"miss"}));
}

TEST(BonusPayout, EachHitDrawsOneOfTheAmountsWithAnyOfThemPossible) {
  engine::Engine e{9};
  std::set<int> paid;
  int reports = 0;
  std::vector<engine::Subscription> subs;
  std::vector<BonusBodyPartsMagnit*> magnets;
  for (int i = 0; i < 40; ++i) {
    engine::Node* n = e.scene().createNode("Points");
    auto* magnet = e.scene().createNode("Magnet", n)->addComponent<BonusBodyPartsMagnit>();
    auto* handler = n->addComponent<BonusPointHandler>();
    handler->magnit = magnet;
    handler->coinsVariants = {5, 10, 20};
    subs.push_back(handler->OnHitting.listen([&](int c) {
      paid.insert(c);
      ++reports;
    }));
    magnets.push_back(magnet);
  }
  e.frame(FRAME);
  for (auto* m : magnets) {
    m->OnHitting.raise();
    m->OnHitting.raise();  // heard once: the handler let go after the first
  }
  EXPECT_EQ(paid, (std::set<int>{5, 10, 20}));
  EXPECT_EQ(reports, 40);
}

}  // namespace
}  // namespace Quorral
