// What a body on the lasso does to the enemies it meets: a hurled prop or a swung body knocks them
// down; a corpse at rest harms nobody; a body the removal volume takes leaves nothing drawn behind.
#include "engine/render/draw_list.h"
#include "game/content/scenery.h"
#include "game/player/destroyer.h"
#include "tests/game/player/player_fixture.h"
#include "tests/param_names.h"

namespace Quorral::testing {
namespace {

using test_names::PrintTo;

using LassoBlows = PlayerTest;

TEST_F(LassoBlows, AHurledBarrelKnocksDownTheEnemyItIsThrownAt) {
  build();
  engine::Node* barrel = content::addProp(scene(), "Barrel", content::PropKind::Barrel, {hand().x, 0, -3});
  frames(30);
  ASSERT_TRUE(catchAndSwing(barrel->position()));
  IdleEnemy* target = addEnemy("Target", groundAlong(glm::vec3(-1, 0, -0.4f), 5.0f));
  frames(1);
  pressAt(chestOf(target));
  ASSERT_TRUE(runUntil([this] { return !lasso->Rotating(); }, 120));
  ASSERT_TRUE(runUntil([target] { return target->Killed(); }, 60)) << "the barrel did not knock the enemy down";
  EXPECT_EQ(target->CauseOfDeath().kind, KillCause::Kind::Impact);
  EXPECT_EQ(target->CauseOfDeath().by.get(), barrel);
}

TEST_F(LassoBlows, ASwungEnemyStaysAWeaponUntilItIsLetGoAndAtRest) {
  build();
  IdleEnemy* swung = addEnemy("Swung", glm::vec3(hand().x, 0, -4));
  frames(1);
  ASSERT_TRUE(catchAndSwing(chestOf(swung)));
  // Held and swung, and slow at times (the catch, the top of the pull): it never settles meanwhile.
  for (int f = 0; f < 60; ++f) {
    frames(1);
    ASSERT_TRUE(swung->InProgressToRagdoll()) << "settled while held, frame " << f;
  }
  // An enemy standing in the swing's circle is knocked down by the swung body.
  IdleEnemy* struck = addEnemy("Struck", groundAlong(lasso->rotatorTransform->forward(), 1.6f));
  ASSERT_TRUE(runUntil([struck] { return struck->Killed(); }, 90)) << "the swung body passed through";
  EXPECT_NE(struck->CauseOfDeath().kind, KillCause::Kind::Unknown);

  character->Enable(false);  // let go: it falls, rests, and only then leaves the character's layers
  ASSERT_TRUE(runUntil([swung] { return !swung->InProgressToRagdoll(); }, 600));
  EXPECT_FALSE(swung->HeldByLasso());
}

TEST_F(LassoBlows, ACorpseAtRestKillsNoEnemyThatWalksIntoIt) {
  build();
  IdleEnemy* corpse = addEnemy("Corpse", glm::vec3(3, 0, -6));
  frames(1);
  corpse->Kill();
  ASSERT_TRUE(runUntil([corpse] { return !corpse->InProgressToRagdoll(); }, 600)) << "never came to rest";
  glm::vec3 lying = corpse->BodyRigidbody()->node().position();

  // A living enemy pushed through the corpse at 4 m/s, well above the killing speed.
  IdleEnemy* walker = addEnemy("Walker", glm::vec3(lying.x - 2.5f, 0, lying.z));
  frames(1);
  for (int f = 0; f < 75; ++f) {
    walker->node().setPosition(walker->node().position() + glm::vec3(4.0f * static_cast<float>(FRAME), 0, 0));
    frames(1);
  }
  EXPECT_GT(walker->node().position().x, lying.x + 1.5f);
  EXPECT_FALSE(walker->Killed());
}

// The removal volume over a dead figure, a loose prop and a figure still alive: each goes whole.
enum class Entering { DeadEnemy, LiveEnemy, Prop };
void PrintTo(Entering e, std::ostream* os) {
  *os << (e == Entering::DeadEnemy ? "DeadEnemy" : e == Entering::LiveEnemy ? "LiveEnemy" : "Prop");
}

class Removal : public PlayerTest, public ::testing::WithParamInterface<Entering> {};

TEST_P(Removal, TakesTheWholeBodyAndLeavesNothingDrawn) {
  build();
  camera->isMain = true;
  engine::Node* body = nullptr;
  if (GetParam() == Entering::Prop) {
    body = content::addProp(scene(), "Body", content::PropKind::Crate, {3, 0, -6});
  } else {
    IdleEnemy* e = addEnemy("Body", glm::vec3(3, 0, -6));
    body = &e->node();
    frames(1);
    if (GetParam() == Entering::DeadEnemy) e->Kill();
  }
  frames(90);
  auto drawn = [this] {
    engine::DrawList list;
    EXPECT_TRUE(engine::buildDrawList(engine_, list));
    return list.opaque.size();
  };
  const std::size_t before = drawn();
  std::vector<std::string> removed;
  engine::Node* pit = content::addDestroyer(scene(), "Pit", body->position(), glm::vec3(4, 4, 4));
  auto watch = pit->getComponent<Destroyer>()->OnRemoved.listen(
      [&](engine::Node& n) { removed.push_back(n.name()); });
  frames(3);
  EXPECT_EQ(scene().find("Body"), nullptr);
  EXPECT_EQ(removed, std::vector<std::string>{"Body"});
  EXPECT_EQ(drawn(), before - 1) << "a part of the body is still drawn";
}

INSTANTIATE_TEST_SUITE_P(Bodies, Removal, ::testing::Values(Entering::DeadEnemy, Entering::LiveEnemy, Entering::Prop),
                         [](const auto& p) {
                           return p.param == Entering::DeadEnemy ? "DeadEnemy"
                                  : p.param == Entering::LiveEnemy ? "LiveEnemy"
                                                                   : "Prop";
                         });

}  // namespace
}  // namespace Quorral::testing
