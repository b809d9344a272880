// The sandbox's caught enemy stays in one piece: pulled in, swung overhead and hurled, no bone of
// its ragdoll comes away from the bone it hangs on.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/session.h"
#include "engine/physics/physics.h"
#include "game/enemies/enemy.h"
#include "game/player/lasso.h"

namespace {

// The worst gap of any ragdoll joint of the caught enemy (metres between its two sides after a
// physics step), for each stage of its ride.
std::map<std::string, float> worstGaps(long long frames) {
  app::Options o;
  o.headless = true;
  o.sandbox = true;
  o.frames = frames;
  o.inputPath = std::string(QUORRAL_DATA_DIR) + "/scripts/sandbox_catch_and_hurl.jsonl";
  o.savePath = testing::TempDir() + "quorral_ragdoll_progress";
  app::Session session(o);
  engine::Problems problems;
  EXPECT_TRUE(session.prepare(problems)) << problems.text();
  std::map<std::string, float> worst;
  bool caught = false;
  engine::Engine& e = session.engine();
  // Registered after the physics: runs on the pose each step left.
  e.onPhase(engine::Phase::FixedStep, [&] {
    auto lassos = e.scene().findAll<Quorral::Lasso>();
    if (lassos.empty()) return;
    const Quorral::Lasso& lasso = *lassos.front();
    caught = caught || lasso.Attracted();
    if (!caught) return;
    const std::string stage = lasso.Attracting() ? "attracted" : lasso.Rotating() ? "swung" : "hurled";
    for (engine::Joint* j : e.scene().findAll<engine::Joint>()) {
      if (j->kind() != engine::JointKind::ConeTwist && j->kind() != engine::JointKind::Hinge) continue;
      auto* enemy = j->node().getComponentInParent<Quorral::Enemy>();
      if (!enemy || enemy->node().name() != "Enemy 1") continue;
      worst[stage] = std::max(worst[stage], j->anchorGap());
    }
  });
  EXPECT_EQ(session.runHeadless(), 0);
  return worst;
}

}  // namespace

TEST(RagdollInOnePiece, TheSwungAndHurledEnemyKeepsEveryBoneOnItsJoint) {
  // 160 frames: the catch at 0.6 s, the swing from about 0.7 s, the release at 1.7 s, the flight,
  // the blow to the second enemy and the fall toward the pit. Before the loop dragged the body and
  // the figure stepped finely, the worst joints came 24, 41 and 36 cm apart.
  const auto worst = worstGaps(160);
  for (const char* stage : {"attracted", "swung", "hurled"}) {
    ASSERT_TRUE(worst.count(stage)) << "the script no longer reaches the stage: " << stage;
    EXPECT_LT(worst.at(stage), 0.08f) << stage << ": metres between the two sides of a joint";
  }
}
