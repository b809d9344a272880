// The walker and the chaser: a walker follows its own path segment by segment and stands idle at its
// end, kills the character by touch and, caught mid-walk, stops for good; a chaser closes in on the
// character at its speed and turning rate, is not halted by Stop, is halted by a kill.
#include "engine/tween/tween.h"
#include "game/path/waypoint.h"
#include "tests/game/enemies/hazard_fixture.h"

namespace Quorral::testing {
namespace {

class Movers : public HazardTest {
protected:
  void SetUp() override { build(); }

  Waypoint* waypoint(const glm::vec3& at, WaypointActionType type = WaypointActionType::Movement,
                     MovementType gait = MovementType::Runing, float jumpHeight = 0) {
    auto* w = scene().createNode("Waypoint")->addComponent<Waypoint>();
    w->node().setPosition(at);
    w->actionType = type;
    w->movementType = gait;
    w->jumpHeight = jumpHeight;
    return w;
  }
  MovingEnemy* addWalker(const std::vector<Waypoint*>& path) {
    MovingEnemy* e = content::buildMovingEnemy(scene(), nullptr, "Walker", mover, controller);
    e->node().setPosition(path.empty() ? glm::vec3(0, 0, -8) : path.front()->node().position());
    for (Waypoint* w : path) e->waypoints.emplace_back(w);
    return e;
  }
  TargetingMovingEnemy* addChaser(const glm::vec3& at, MovementType gait = MovementType::Runing) {
    TargetingMovingEnemy* e = content::buildTargetingMovingEnemy(scene(), nullptr, "Chaser", mover, controller);
    e->movementType = gait;
    return place(e, at);
  }
  glm::vec3 flat(const glm::vec3& v) const { return {v.x, 0, v.z}; }

  content::MoverArchetype mover;
};

TEST_F(Movers, AWalkerRunsWalksAndJumpsItsPathThenStandsIdleAtTheEnd) {
  Waypoint* a = waypoint({6, 0, -6}, WaypointActionType::Movement, MovementType::Walking);
  Waypoint* b = waypoint({6, 0, -3}, WaypointActionType::Jump, MovementType::Runing, 2);
  Waypoint* c = waypoint({9, 0, -3});
  MovingEnemy* walker = addWalker({a, b, c});
  frames(1);
  walker->Setup(target());
  EXPECT_TRUE(walker->InProcessing());
  EXPECT_FALSE(walker->PathFinished());
  // The walk of 3 units at walkingSpeed, then the jump of 3 at runningSpeed with its arc.
  const double walk = 3 / mover.walkingSpeed, jump = 3 / mover.runningSpeed;
  frames(static_cast<int>(walk * 60) - 3);
  EXPECT_EQ(walker->CurrentWaypointNumber(), 0);
  EXPECT_NEAR(walker->node().position().y, 0, 1e-4f);
  frames(6);
  EXPECT_EQ(walker->CurrentWaypointNumber(), 1);
  float peak = 0;
  for (int i = 0; i < static_cast<int>(jump * 60); ++i) {
    frames(1);
    peak = std::max(peak, walker->node().position().y);
  }
  EXPECT_NEAR(peak, 2.0f, 0.1f) << "one hop of the waypoint's height";
  ASSERT_TRUE(runUntil([&] { return !walker->InProcessing(); }, 120));
  EXPECT_EQ(walker->CurrentWaypointNumber(), 2);
  EXPECT_LT(glm::distance(walker->node().position(), c->node().position()), 1e-3f);
  EXPECT_FALSE(character->Killed());
}

TEST_F(Movers, AWalkerReachingTheCharacterKillsItAndStandsIdle) {
  const glm::vec3 at = character->node().position();
  MovingEnemy* walker = addWalker({waypoint(at + glm::vec3(0, 0, -6)), waypoint(at)});
  int caught = 0;
  auto s = walker->OnCaughtCharacter.listen([&] { ++caught; });
  frames(1);
  walker->Setup(target());
  ASSERT_TRUE(runUntil([&] { return character->Killed(); }, 240));
  EXPECT_EQ(caught, 1);
  EXPECT_FALSE(walker->InProcessing());
  EXPECT_FALSE(walker->Killed());
}

TEST_F(Movers, AWalkerCaughtMidWalkStopsForGood) {
  MovingEnemy* walker = addWalker({waypoint({6, 0, -9}), waypoint({6, 0, -3}), waypoint({2, 0, -3})});
  frames(1);
  walker->Setup(target());
  frames(60);
  const glm::vec3 caughtAt = walker->node().position();
  ASSERT_GT(glm::distance(caughtAt, glm::vec3(6, 0, -9)), 0.5f);
  // What the lasso does to the enemy it catches.
  walker->Stop();
  walker->Kill();
  walker->DoRagdoll(true);
  walker->Attract();
  frames(240);
  EXPECT_FALSE(walker->InProcessing());
  EXPECT_EQ(walker->CurrentWaypointNumber(), 0) << "no further segment";
  EXPECT_LT(glm::distance(walker->node().position(), caughtAt), 1e-3f) << "the root stays where it was caught";
}

TEST_F(Movers, StopOnAWalkerShowsIdleButThePathGoesOn) {
  MovingEnemy* walker = addWalker({waypoint({6, 0, -9}), waypoint({6, 0, -6}), waypoint({3, 0, -6})});
  frames(1);
  walker->Setup(target());
  frames(20);
  walker->Stop();
  ASSERT_TRUE(runUntil([&] { return !walker->InProcessing(); }, 600));
  EXPECT_EQ(walker->CurrentWaypointNumber(), 2);
}

TEST_F(Movers, AWalkerWithFewerThanTwoWaypointsGoesIdleWhenArmed) {
  MovingEnemy* walker = addWalker({waypoint({6, 0, -9})});
  frames(1);
  walker->Setup(target());
  EXPECT_FALSE(walker->InProcessing());
}

TEST_F(Movers, AnArmedChaserClosesInAndKillsTheCharacterByTouch) {
  TargetingMovingEnemy* chaser = addChaser({0, 0, -8});
  int caught = 0;
  auto s = chaser->OnCaughtCharacter.listen([&] { ++caught; });
  frames(1);
  chaser->Setup(target());
  frames(60);
  EXPECT_NEAR(glm::distance(flat(chaser->node().position()), glm::vec3(0, 0, -8)), mover.runningSpeed, 0.15f);
  ASSERT_TRUE(runUntil([&] { return character->Killed(); }, 300));
  EXPECT_EQ(caught, 1);
  const glm::vec3 stoppedAt = chaser->node().position();
  frames(30);
  EXPECT_LT(glm::distance(chaser->node().position(), stoppedAt), 0.05f) << "it stops once it has caught";
}

TEST_F(Movers, AWalkingChaserTurnsNoFasterThanItsTurningSpeedAndStaysUpright) {
  TargetingMovingEnemy* chaser = addChaser({0, 0, -8}, MovementType::Walking);
  chaser->node().lookAt({-10, 0, -8});  // side on
  chaser->targetingSpeed = 60;
  frames(1);
  chaser->Setup(target());
  frames(30);
  const glm::vec3 f = chaser->node().forward();
  EXPECT_NEAR(f.y, 0, 1e-5f);
  EXPECT_NEAR(glm::degrees(std::acos(glm::dot(f, glm::vec3(-1, 0, 0)))), 30, 1.5f);
  EXPECT_NEAR(glm::distance(flat(chaser->node().position()), glm::vec3(0, 0, -8)), mover.walkingSpeed * 0.5f, 0.1f);
}

TEST_F(Movers, StopDoesNotHaltAChaserButAKillDoesAndClearsItsTarget) {
  TargetingMovingEnemy* chaser = addChaser({0, 0, -10});
  frames(1);
  chaser->Setup(target());
  frames(10);
  chaser->Stop();
  const glm::vec3 atStop = chaser->node().position();
  frames(30);
  EXPECT_GT(glm::distance(chaser->node().position(), atStop), 1.0f);
  chaser->Kill();
  EXPECT_EQ(chaser->Target(), nullptr);
  EXPECT_FALSE(chaser->InProcessing());
}

enum class InTheWay { Nothing, Wall, Ledge };

struct ChaseCase {
  const char* name;
  InTheWay between;
  bool reaches;
};

class Blocked : public Movers, public ::testing::WithParamInterface<ChaseCase> {};

TEST_P(Blocked, AChaserBehindAWallOrBelowALedgeNeverReachesTheCharacter) {
  const ChaseCase& k = GetParam();
  if (k.between == InTheWay::Wall) {
    // 2 m high, 8 m wide, across the chaser's straight line 4 m short of the character.
    engine::Node* wall = scene().createNode("Wall");
    wall->setPosition({0, 1, -4});
    wall->addComponent<engine::BoxCollider>(glm::vec3(8, 2, 0.3f));
  } else if (k.between == InTheWay::Ledge) {
    // The character stands on high ground whose 1.2 m face is 3 m in front of it.
    engine::Node* ledge = scene().createNode("Ledge");
    ledge->setPosition({0, 0.6f, 1});
    ledge->addComponent<engine::BoxCollider>(glm::vec3(12, 1.2f, 8));
    character->node().setPosition({0, 1.2f, 0});
  }
  TargetingMovingEnemy* chaser = addChaser({1, 0, -9});
  frames(1);
  chaser->Setup(target());
  const bool reached = runUntil([&] { return character->Killed(); }, 8 * 60);
  EXPECT_EQ(reached, k.reaches);
  if (k.reaches) return;
  EXPECT_LT(chaser->node().position().z, -3.2f) << "held on its side";
  EXPECT_LT(chaser->node().position().y, 0.1f) << "not over the top";
  // Still heading straight for the character, upright.
  const glm::vec3 to = target()->position() - chaser->node().position();
  EXPECT_GT(glm::dot(chaser->node().forward(), glm::normalize(glm::vec3(to.x, 0, to.z))), 0.999f);
  EXPECT_GT(chaser->node().up().y, 0.9999f);
}

INSTANTIATE_TEST_SUITE_P(Chases, Blocked,
                         ::testing::Values(ChaseCase{"OpenGround", InTheWay::Nothing, true},
                                           ChaseCase{"Wall", InTheWay::Wall, false},
                                           ChaseCase{"Ledge", InTheWay::Ledge, false}),
                         [](const ::testing::TestParamInfo<ChaseCase>& p) { return std::string(p.param.name); });

TEST_F(Movers, TheTouchKillsOnlyTheCharacterItselfArmedOrNot) {
  // A body on the character's layer that is not the character walks in first: ignored.
  addChaser({0, 0, -3});
  engine::Node* decoy = scene().createNode("Decoy");
  decoy->setLayer(Constants::LayersIds::CHARACTER_ID);
  decoy->setPosition({0, 1, -3});
  decoy->addComponent<engine::RigidBody>()->setKinematic(true);
  decoy->addComponent<engine::SphereCollider>(0.3f);
  frames(10);
  EXPECT_FALSE(character->Killed());
  scene().destroy(decoy);
  // The character walks into the unarmed chaser.
  character->node().setPosition({0, 0, -2.5f});
  frames(10);
  EXPECT_TRUE(character->Killed());
}

}  // namespace
}  // namespace Quorral::testing
