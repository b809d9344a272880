#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/anim.h"
#include "engine/anim/humanoid.h"
#include "engine/anim/ragdoll.h"
#include "engine/core/core.h"
#include "engine/physics/physics.h"

namespace {

constexpr double kFrame = 1.0 / 60;

class RagdollTest : public ::testing::Test {
protected:
  engine::Engine engine{11};

  void SetUp() override {
    engine::Node* ground = engine.scene().createNode("Ground");
    ground->setPosition({0, -0.5f, 0});
    ground->addComponent<engine::BoxCollider>(glm::vec3(60, 1, 60));
  }

  engine::RagdollRig figure(const glm::vec3& at, float yawDegrees, engine::Animator* animator = nullptr,
                            engine::Humanoid* out = nullptr) {
    engine::Humanoid h = engine::buildHumanoid(engine.scene(), nullptr, "Figure", engine::HumanoidShape{});
    h.root->setPosition(at);
    h.root->setRotation(glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0)));
    if (out) *out = h;
    return engine::buildRagdoll(h, animator, engine::RagdollConfig{});
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(kFrame);
  }
};

// Degrees between two directions.
float between(const glm::vec3& a, const glm::vec3& b) {
  return glm::degrees(std::acos(glm::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f)));
}

// How far past its limits each joint of a rig is, in degrees (0 when within). The bones rest with
// the same orientation as their parents, so the joint's rotation is the child's relative to the parent.
float worstLimitExcess(const engine::RagdollRig& rig) {
  float worst = 0;
  for (const auto& body : rig.bonesRigidbodies) {
    engine::Node& n = body->node();
    if (auto* cone = n.getComponent<engine::ConeTwistJoint>()) {
      glm::quat rel = glm::inverse(cone->connectedBody()->node().rotation()) * n.rotation();
      glm::vec3 axis = glm::normalize(cone->axis());
      float swing = between(axis, rel * axis);
      worst = std::max(worst, swing - std::max(cone->swingSpan1(), cone->swingSpan2()));
      glm::vec3 v(rel.x, rel.y, rel.z);
      glm::quat twist = glm::normalize(glm::quat(rel.w, axis * glm::dot(v, axis)));
      float twistAngle = glm::degrees(2.0f * std::acos(std::min(std::abs(twist.w), 1.0f)));
      worst = std::max(worst, twistAngle - cone->twistSpan());
    }
    if (auto* hinge = n.getComponent<engine::HingeJoint>()) {
      glm::quat rel = glm::inverse(hinge->connectedBody()->node().rotation()) * n.rotation();
      glm::vec3 axis = glm::normalize(hinge->axis());
      glm::vec3 off = rel * glm::vec3(0, -1, 0);
      float offPlane = glm::degrees(std::asin(glm::clamp(glm::dot(off, axis), -1.0f, 1.0f)));
      glm::vec3 v(rel.x, rel.y, rel.z);
      float about = glm::degrees(2.0f * std::atan2(glm::dot(v, axis), rel.w));
      if (about > 180) about -= 360;
      if (about < -180) about += 360;
      worst = std::max(worst, std::abs(offPlane));
      if (about < hinge->lowerLimit() || about > hinge->upperLimit()) {
        // Past either end, the nearer way round: an elbow bent past 180 reads as its own angle.
        const float below = std::fmod(hinge->lowerLimit() - about + 360.0f, 360.0f);
        const float above = std::fmod(about - hinge->upperLimit() + 360.0f, 360.0f);
        worst = std::max(worst, std::min(below, above));
      }
    }
  }
  return worst;
}

TEST_F(RagdollTest, TwentyRagdollsDroppedAndStruckSettleWithinThreeSecondsInsideTheirLimits) {
  std::vector<engine::RagdollRig> rigs;
  std::vector<glm::vec3> starts;
  for (int i = 0; i < 20; ++i) {
    glm::vec3 at(static_cast<float>(i % 5) * 1.3f - 2.6f, 0.6f + 0.3f * static_cast<float>(i % 3), static_cast<float>(i / 5) * 1.3f);
    rigs.push_back(figure(at, 37.0f * static_cast<float>(i)));
    starts.push_back(at);
  }
  frames(2);
  for (std::size_t i = 0; i < rigs.size(); ++i) {
    rigs[i].ragdoll->setRagdoll(true);
    if (i % 2 == 0)  // struck: every bone takes the blow's velocity
      for (auto& b : rigs[i].bonesRigidbodies) b->setVelocity(glm::vec3(i % 4 == 0 ? 4.0f : -4.0f, 3.0f, 3.0f));
  }
  // Figures thrown into each other wedge limbs between bodies: joints give way for a few steps
  // (heads and shoulders up to about 60 degrees past their cones) and come back.
  float duringImpacts = 0;
  for (int f = 0; f < 180; ++f) {
    frames(1);
    for (const auto& rig : rigs) duringImpacts = std::max(duringImpacts, worstLimitExcess(rig));
  }
  EXPECT_LT(duringImpacts, 90.0f) << "degrees past a joint limit while falling and striking";
  // At rest knees and elbows lie on their limits under the figure's weight, sunk only a little past.
  for (std::size_t i = 0; i < rigs.size(); ++i) EXPECT_LT(worstLimitExcess(rigs[i]), 5.0f) << "figure " << i << ": degrees past a joint limit";
  for (std::size_t i = 0; i < rigs.size(); ++i) {
    for (const auto& b : rigs[i].bonesRigidbodies) {
      glm::vec3 p = b->node().position();
      ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << "figure " << i;
      EXPECT_LT(glm::length(glm::vec2(p.x - starts[i].x, p.z - starts[i].z)), 8.0f) << "figure " << i << " flew off";
      EXPECT_GT(p.y, -0.2f) << "figure " << i << " fell through the ground";
      EXPECT_LT(p.y, 1.5f) << "figure " << i << " is not lying down";
    }
    EXPECT_LE(rigs[i].bodyRigidbody->speed(), 0.5f) << "figure " << i << " has not come to rest";
  }
}

TEST_F(RagdollTest, AKilledRunningFigureLeavesWithThePoseMotionAndTumblesForward) {
  engine::Humanoid h;
  engine::RagdollRig rig = figure({0, 0, 0}, 0, nullptr, &h);
  // Runs forward (-Z) at 5 m/s for half a second.
  for (int f = 0; f < 30; ++f) {
    h.root->setPosition({0, 0, -5.0f * static_cast<float>(f + 1) * static_cast<float>(kFrame)});
    engine.frame(kFrame);
  }
  EXPECT_NEAR(rig.bodyRigidbody->pose().position.z, h.bone(engine::HumanBone::Hips)->position().z, 0.1f)
      << "a kinematic bone body follows its bone";
  EXPECT_FALSE(rig.bonesColliders.front()->enabled());
  EXPECT_TRUE(rig.mainCollider->enabled());

  rig.ragdoll->setRagdoll(true);
  for (const auto& b : rig.bonesRigidbodies) {
    EXPECT_FALSE(b->isKinematic());
    EXPECT_NEAR(b->velocity().z, -5.0f, 0.3f);
  }
  EXPECT_TRUE(rig.bonesColliders.front()->enabled());
  EXPECT_FALSE(rig.mainCollider->enabled());
  EXPECT_FALSE(rig.animStateRigidbody->useGravity());

  frames(3);
  const glm::vec3 moving = rig.bodyRigidbody->velocity();
  rig.ragdoll->setRagdoll(true);  // again, as a repeated kill does: the motion is kept
  EXPECT_NEAR(rig.bodyRigidbody->velocity().z, moving.z, 1e-4f);

  frames(60);
  EXPECT_LT(h.bone(engine::HumanBone::Hips)->position().z, -2.5f - 1.0f) << "it carried on forward";
  EXPECT_LT(h.bone(engine::HumanBone::Head)->position().y, 0.8f) << "and fell";
}

// A figure is built in its rest pose and then animated and placed before its first step: the joints
// keep the rest pose as their neutral, so a bent elbow reads as bent.
TEST_F(RagdollTest, AFigurePosedBeforeItsFirstStepKeepsItsRestPoseAsItsJointsNeutral) {
  engine::Humanoid h;
  figure({2, 0, -3}, 90, nullptr, &h);
  engine::Node* forearm = h.bone(engine::HumanBone::ForeArmL);
  forearm->setLocalRotation(forearm->localRotation() * glm::angleAxis(glm::radians(60.0f), glm::vec3(1, 0, 0)));
  h.root->setPosition({-4, 0, 1});
  frames(2);  // one physics step
  auto* elbow = forearm->getComponent<engine::HingeJoint>();
  ASSERT_NE(elbow, nullptr);
  EXPECT_NEAR(std::abs(elbow->angle()), 60.0f, 1.0f);
}

}  // namespace
