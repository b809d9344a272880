// The gameplay handler on small code-built levels: the leg sequence and its reports, encounters that
// narrow and close, legs with nobody alive, the scripted action's two moments, distance, one-waypoint
// paths, stopping, and the bonus game's hit and miss.
#include "tests/game/flow/path_fixture.h"

#include "game/base/time_manager.h"
#include "game/bonus/bonus_game.h"
#include "tests/param_names.h"

namespace Quorral::testing {
namespace {

using test_names::PrintTo;

using Mode = CameraController::TargetingType;

TEST_F(PathTest, RunWalkAndJumpLegsFollowInTurnAndDistanceRisesToThePathLength) {
  addWaypoint({0, 0, 0});
  addWaypoint({0, 0, -5}, WaypointActionType::Movement, MovementType::Walking);
  addWaypoint({0, 0, -8}, WaypointActionType::Jump);
  addWaypoint({0, 0, -12});
  setUpAndStart();
  handler->StartProcess();  // already processing: changes nothing
  ASSERT_FALSE(distances.empty());
  EXPECT_EQ(distances.front(), (std::pair<float, float>{0, 12})) << "Setup reports the summed legs";
  ASSERT_TRUE(runUntil([&] { return logHas("completed"); }));
  EXPECT_EQ(log, (std::vector<std::string>{"arrived", "arrived", "landed", "completed"}));
  EXPECT_LT(glm::distance(character->node().position(), glm::vec3(0, 0, -12)), 1e-4f);
  EXPECT_EQ(camera->Mode(), Mode::Finish);
  EXPECT_FALSE(handler->InProcessing());

  // Travel reports (after Setup's): strictly rising on the two ground legs, ending near 12. The jump's
  // straight-line measure may bulge above its leg, so it is left out.
  for (std::size_t i = 1; i < distances.size(); ++i) {
    EXPECT_EQ(distances[i].second, 12.0f);
    if (i >= 2 && distances[i].first <= 8.0f) EXPECT_GT(distances[i].first, distances[i - 1].first) << "report " << i;
  }
  const float last = distances.back().first;
  EXPECT_GT(last, 11.8f);
  const std::size_t reports = distances.size();
  frames(30);
  EXPECT_EQ(distances.size(), reports) << "nothing is reported once the path is over";
}

TEST_F(PathTest, AnEncounterOfTwoNarrowsToTheSurvivorThenMovesOnWhenItDies) {
  Waypoint* w0 = addWaypoint({0, 0, 0});
  addWaypoint({0, 0, -5});
  addWaypoint({0, 0, -10});
  ProbeEnemy* a = addEnemy("A", {-2, 0, -8}, w0);
  ProbeEnemy* b = addEnemy("B", {3, 0, -9}, w0);
  addAction(w0);
  setUpAndStart();

  auto targets = handler->CurrentEnemiesTargets();
  ASSERT_EQ(targets->size(), 2u);
  EXPECT_EQ(character->TargetsEnemies(), targets) << "one list object, shared";
  EXPECT_EQ(camera->TargetsEnemies(), targets);
  EXPECT_EQ(camera->Mode(), Mode::Target);
  EXPECT_LT(glm::distance(handler->CenterTransform()->position(), glm::vec3(0.5f, 0, -8.5f)), 1e-4f);
  EXPECT_EQ(log, (std::vector<std::string>{"action on Action Waypoint 0"}));

  frames(10);
  a->Kill();  // on the way
  EXPECT_EQ(targets->size(), 1u);
  EXPECT_EQ((*targets)[0].get(), b);
  EXPECT_LT(glm::distance(handler->CenterTransform()->position(), b->node().position()), 1e-4f);
  EXPECT_EQ(character->TargetsEnemies(), targets);
  EXPECT_EQ(camera->TargetsEnemies(), targets);
  EXPECT_EQ(handler->CurrentEnemies()->size(), 2u) << "the dead stay until the encounter closes";

  ASSERT_TRUE(runUntil([&] { return logHas("arrived"); }));
  frames(60);
  EXPECT_EQ(handler->CurrentWaypointNumber(), 0) << "held at the stop";
  EXPECT_EQ(b->armedWith, character->TargetForEnemies());
  EXPECT_EQ(a->armedWith, character->TargetForEnemies()) << "the dead are armed too";

  b->Kill();
  EXPECT_EQ(camera->Mode(), Mode::Ahead);
  EXPECT_TRUE(handler->CurrentEnemies()->empty());
  EXPECT_EQ(handler->CurrentWaypointNumber(), 1) << "the next leg starts in the same call";
  ASSERT_TRUE(runUntil([&] { return logHas("completed"); }));
  EXPECT_EQ(log, (std::vector<std::string>{"action on Action Waypoint 0", "killed A", "arrived", "armed A", "armed B",
                                           "killed B", "action off Action Waypoint 0", "arrived", "completed"}));
}

TEST_F(PathTest, ALegWhoseEnemiesAreDeadOrGoneOpensNoEncounterAndNeverEnablesItsAction) {
  Waypoint* w0 = addWaypoint({0, 0, 0});
  addWaypoint({0, 0, -5});
  addWaypoint({0, 0, -10});
  ProbeEnemy* dead = addEnemy("Dead", {0, 0, -7}, w0);
  ProbeEnemy* gone = addEnemy("Gone", {1, 0, -7}, w0);
  w0->targetEnemies.push_back(nullptr);
  addAction(w0);
  dead->Kill();
  scene().destroy(&gone->node());
  setUpAndStart();
  EXPECT_TRUE(w0->targetEnemies.empty()) << "pruned when the leg begins";
  EXPECT_TRUE(handler->CurrentEnemies()->empty());
  EXPECT_EQ(camera->Mode(), Mode::Ahead);
  ASSERT_TRUE(runUntil([&] { return logHas("completed"); }));
  EXPECT_EQ(log, (std::vector<std::string>{"killed Dead", "arrived", "arrived", "completed"}));
}

TEST_F(PathTest, BothDeadOnTheWayCloseTheEncounterOnArrivalAndAJumpLegIgnoresItsEnemies) {
  Waypoint* w0 = addWaypoint({0, 0, 0});
  Waypoint* w1 = addWaypoint({0, 0, -5}, WaypointActionType::Jump);
  addWaypoint({0, 0, -9});
  ProbeEnemy* a = addEnemy("A", {-2, 0, -8}, w0);
  ProbeEnemy* b = addEnemy("B", {3, 0, -9}, w0);
  ProbeEnemy* c = addEnemy("C", {0, 0, -12}, w1);
  addAction(w0);
  addAction(w1);
  setUpAndStart();
  frames(5);
  a->Kill();
  b->Kill();
  EXPECT_EQ(camera->Mode(), Mode::Ahead) << "nobody left to frame";
  ASSERT_TRUE(runUntil([&] { return logHas("completed"); }));
  EXPECT_EQ(log, (std::vector<std::string>{"action on Action Waypoint 0", "killed A", "killed B", "arrived",
                                           "action off Action Waypoint 0", "landed", "completed"}));
  EXPECT_EQ(c->armedWith, nullptr);
  EXPECT_EQ(w1->targetEnemies.size(), 1u) << "a jump leg never looks at its list";
}

// Two legs; the first has one enemy, E, standing at the second stop, and an action.
class OneEncounter : public PathTest {
protected:
  ProbeEnemy* startWithOneEncounter() {
    Waypoint* w0 = addWaypoint({0, 0, 0});
    addWaypoint({0, 0, -3});
    addWaypoint({0, 0, -6});
    ProbeEnemy* e = addEnemy("E", {0, 0, -6}, w0);
    addAction(w0);
    setUpAndStart();
    return e;
  }
};

TEST_F(OneEncounter, DeathAtAStopStopsTheLivingAndNeverDisablesTheAction) {
  ProbeEnemy* e = startWithOneEncounter();
  ASSERT_TRUE(runUntil([&] { return logHas("armed E"); }));
  character->Kill();
  EXPECT_FALSE(handler->InProcessing());
  EXPECT_EQ(handler->CurrentWaypointNumber(), 0) << "left where it was with an enemy alive";
  e->Kill();
  frames(120);
  EXPECT_EQ(log, (std::vector<std::string>{"action on Action Waypoint 0", "arrived", "armed E", "stopped E", "killed E"}));
}

TEST_F(OneEncounter, StopWithEveryEnemyDeadClosesTheEncounterAndRewindsThePath) {
  ProbeEnemy* e = startWithOneEncounter();
  frames(2);
  e->SetKilled(true);  // dead without a report: the encounter is still open
  handler->StopProcess();
  EXPECT_TRUE(handler->CurrentEnemies()->empty());
  EXPECT_EQ(handler->CurrentWaypointNumber(), 0);
  EXPECT_EQ(e->stops, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"action on Action Waypoint 0", "action off Action Waypoint 0"}));
}

TEST_F(PathTest, APathOfOneWaypointEndsInTheStartCall) {
  addWaypoint({0, 0, 0});
  frames(1);
  level->Setup(camera);
  EXPECT_EQ(distances.back(), (std::pair<float, float>{0, 0}));
  level->StartLevel();
  EXPECT_EQ(log, (std::vector<std::string>{"completed"}));
  EXPECT_EQ(camera->Mode(), Mode::Finish);
  EXPECT_FALSE(handler->InProcessing());
}

// The path ends on a bonus game whose detectors the test reports through.
class BonusPathTest : public PathTest {
protected:
  void SetUp() override {
    scene().createNode("Time")->addComponent<TimeManager>();
    engine::Node* n = scene().createNode("BonusGame", root);
    bonus = n->addComponent<BonusGame>();
    points = scene().createNode("Points", n)->addComponent<BonusPointHandler>();
    miss = scene().createNode("Miss", n)->addComponent<BonusMissObjectHandler>();
    bonus->pointHandler = points;
    bonus->missObjectHandler = miss;
    level->bonusGame = bonus;
    addWaypoint({0, 0, 0});
    addWaypoint({0, 0, -3});
    subs.push_back(level->OnCoinsAvailable.listen([this](int c) { log.push_back("coins " + std::to_string(c)); }));
    setUpAndStart();
    ASSERT_TRUE(runUntil([&] { return logHas("arrived"); }));
  }
  BonusGame* bonus = nullptr;
  BonusPointHandler* points = nullptr;
  BonusMissObjectHandler* miss = nullptr;
};

struct HitCase {
  int coins;
  bool coinsRaised;
};
void PrintTo(const HitCase& c, std::ostream* os) { *os << c.coins << " coins"; }
class BonusHit : public BonusPathTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(BonusHit, CompletesTwoRealSecondsLaterUnderSlowMotion) {
  EXPECT_TRUE(handler->InProcessing()) << "waiting for the throw";
  const std::size_t reports = distances.size();
  frames(30);
  EXPECT_EQ(distances.size(), reports) << "no progress while the bonus game runs";
  points->OnHitting.raise(GetParam().coins);
  TimeManager::Instance()->DoSlowmotion();
  std::vector<std::string> expected = {"arrived", "bonus " + std::to_string(GetParam().coins)};
  if (GetParam().coinsRaised) expected.push_back("coins " + std::to_string(GetParam().coins));
  EXPECT_EQ(log, expected);
  const double hitAt = engine_.time().unscaledTime, gameAt = engine_.time().time;
  ASSERT_TRUE(runUntil([&] { return logHas("completed"); }, 200));
  EXPECT_NEAR(engine_.time().unscaledTime - hitAt, 2.0, 1.5 * FRAME);
  EXPECT_LT(engine_.time().time - gameAt, 1.5) << "about 1.1 s of slowed game time: the wait ran in real time";
  EXPECT_EQ(camera->Mode(), Mode::Finish);
  EXPECT_EQ(level->CurrentState(), Level::State::Completed);
}

INSTANTIATE_TEST_SUITE_P(Amounts, BonusHit, ::testing::Values(HitCase{0, false}, HitCase{1, true}, HitCase{20, true}));

TEST_F(BonusPathTest, AMissCompletesAtOnceWithoutCoins) {
  miss->OnMissed.raise();
  EXPECT_EQ(log, (std::vector<std::string>{"arrived", "completed"}));
  points->OnHitting.raise(5);
  EXPECT_EQ(log, (std::vector<std::string>{"arrived", "completed"})) << "one result only";
}

}  // namespace
}  // namespace Quorral::testing
