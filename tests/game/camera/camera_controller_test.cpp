// The camera controller on a bare character and bare enemies: following, framing the extent of the
// targets, the throwing offset, the finish view, and smoothing in real time.
#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/render/camera.h"
#include "game/camera/camera_controller.h"
#include "game/enemies/idle_enemy.h"
#include "game/player/character.h"

namespace Quorral {
namespace {

constexpr double FRAME = 1.0 / 60.0;
constexpr float FAR = 1e-3f;  // positions compared to a millimetre

void expectNear(const glm::vec3& a, const glm::vec3& b, const char* what) {
  EXPECT_LT(glm::distance(a, b), FAR) << what << ": (" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x
                                     << ", " << b.y << ", " << b.z << ")";
}

class CameraTest : public ::testing::Test {
protected:
  CameraTest() {
    engine::Node* hero = scene().createNode("Character");
    hero->setPosition({0, 0, 0});
    character = hero->addComponent<Character>();
    engine::Node* look = scene().createNode("TargetForCamera", hero);
    look->setLocalPosition({0, 1, -4});
    character->targetForCamera = look;

    engine::Node* rig = scene().createNode("CameraController");
    controller = rig->addComponent<CameraController>();
    engine::Node* eye = scene().createNode("Main Camera", rig);
    controller->camera = eye->addComponent<engine::Camera>();
    controller->tempCameraTransform = scene().createNode("tempCameraTransform", rig);
    controller->aheadOffset = {0, 6, -7};
    controller->targetOffset = {0, 8, -9};
    controller->throwingOffset = {0, 11, -12};
    controller->finishPositionOffset = {0, 2, 5};
    controller->aheadRotationSpeed = 4;
    controller->targetRotationSpeed = 3;
    controller->moveSpeed = 3;
    controller->Setup(character);
    controller->Active(true);
    frames(1);
  }

  engine::Scene& scene() { return engine_.scene(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine_.frame(FRAME);
  }
  Enemy* enemyAt(const glm::vec3& p) {
    engine::Node* n = scene().createNode("Enemy");
    n->setPosition(p);
    return n->addComponent<IdleEnemy>();
  }
  glm::vec3 cameraAt() const { return controller->Camera()->node().position(); }

  engine::Engine engine_;
  Character* character = nullptr;
  CameraController* controller = nullptr;
};

TEST_F(CameraTest, FramesTheMiddleOfTheTargetsExtentAndPullsBackWhileABodySwings) {
  auto targets = std::make_shared<EnemyList>();
  for (float x : {0.0f, 10.0f, 1.0f}) targets->push_back(enemyAt({x, 0, -10}));
  engine::Node* centre = scene().createNode("centre");
  controller->LookTarget(centre, targets);
  controller->moveSpeed = 1000;  // a whole frame's step closes the gap at once
  frames(1);
  expectNear(centre->position(), {5, 0, -10}, "the middle of the extent, not the average (11/3)");
  // Heading from the character toward the centre: offset z runs along it, y is world up.
  const glm::vec3 h = glm::normalize(glm::vec3(5, 0, -10));
  expectNear(cameraAt(), glm::vec3(0, 8, 0) + h * -9.0f, "targetOffset");

  controller->ThrowingMode(true);
  frames(1);
  expectNear(cameraAt(), glm::vec3(0, 11, 0) + h * -12.0f, "throwingOffset while swinging");
  controller->ThrowingMode(false);
  frames(1);
  expectNear(cameraAt(), glm::vec3(0, 8, 0) + h * -9.0f, "back to targetOffset after the release");

  // The handler's removals reach the camera through the shared list.
  targets->erase(targets->begin() + 1);
  frames(1);
  expectNear(centre->position(), {0.5f, 0, -10}, "the list shrank to x = 0 and x = 1");
}

// With the hold, a standing character whose living targets all stand well inside the picture keeps
// the view whatever the framing now asks for; a target outside that frame, or a step of the character,
// lets the camera ease again.
TEST_F(CameraTest, AStandingCharacterKeepsTheViewWhileEveryTargetStaysInsideTheHoldFrame) {
  struct Case {
    const char* what;
    glm::vec3 third;    // the third target's position
    glm::vec3 step;     // how far the character moves each frame
    bool hold;          // holdWhileStill
    bool cameraMoves;
  };
  for (const Case& c : std::vector<Case>{
           {"a kill narrows the framing: the view holds", {1, 0, -11}, {0, 0, 0}, true, false},
           {"a swing's pull-back: the view holds", {1, 0, -11}, {0, 0, 0}, true, false},
           {"without the hold the camera follows the framing", {1, 0, -11}, {0, 0, 0}, false, true},
           {"a target beyond the frame's edge", {30, 0, -11}, {0, 0, 0}, true, true},
           {"a swing with a target beyond the edge: the view holds", {30, 0, -11}, {0, 0, 0}, true, false},
           {"the character walks", {1, 0, -11}, {0, 0, -0.02f}, true, true},
       }) {
    character->node().setPosition({0, 0, 0});
    auto targets = std::make_shared<EnemyList>();
    for (glm::vec3 p : {glm::vec3(-2, 0, -10), glm::vec3(2, 0, -10), c.third}) targets->push_back(enemyAt(p));
    controller->LookTarget(scene().createNode("centre"), targets);
    controller->holdWhileStill = false;
    controller->moveSpeed = controller->targetRotationSpeed = 1000;
    frames(2);
    controller->moveSpeed = controller->targetRotationSpeed = 3;
    controller->holdWhileStill = c.hold;
    controller->holdMargin = 0.1f;
    frames(1);
    const glm::vec3 was = cameraAt();
    if (std::string(c.what).find("swing") != std::string::npos) {
      controller->ThrowingMode(true);
    } else {
      (*targets)[0]->SetKilled(true);  // the handler narrows the list
      targets->erase(targets->begin());
    }
    for (int i = 0; i < 30; ++i) {
      character->node().setPosition(character->node().position() + c.step);
      frames(1);
    }
    const float moved = glm::distance(cameraAt(), was + c.step * 30.0f);
    if (c.cameraMoves)
      EXPECT_GT(glm::distance(cameraAt(), was), 0.05f) << c.what;
    else
      EXPECT_LT(moved, FAR) << c.what;
    EXPECT_EQ(controller->Holding(), !c.cameraMoves) << c.what;
    controller->ThrowingMode(false);
  }
}

TEST_F(CameraTest, WithNobodyLeftToFrameTheTargetModeFollowsThePath) {
  auto targets = std::make_shared<EnemyList>();
  controller->LookTarget(scene().createNode("centre"), targets);
  controller->moveSpeed = 1000;
  frames(1);
  EXPECT_EQ(controller->Mode(), CameraController::TargetingType::Target);
  expectNear(cameraAt(), {0, 6, 7}, "the ahead offset behind the character");
}

TEST_F(CameraTest, SetupStartsBehindTheCharacterAndTheFirstGlideNeverTurnsOrRollsTheView) {
  character->node().setRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));  // facing -X
  controller->Setup(character);
  expectNear(cameraAt(), {9, 8, 0}, "targetOffset: nine units behind the character, eight up");
  for (int i = 0; i < 60; ++i) {
    frames(1);
    const engine::Node& eye = controller->Camera()->node();
    EXPECT_LT(eye.forward().x, -0.5f) << "frame " << i << ": still looking the character's way";
    EXPECT_LT(std::abs(eye.right().y), 1e-3f) << "frame " << i << ": the horizon stays level";
  }
}

TEST_F(CameraTest, SettlePutsTheCameraOnTheAheadViewAtOnceAndNothingGlidesAfter) {
  controller->Setup(character);
  expectNear(cameraAt(), {0, 8, 9}, "Setup leaves the camera at targetOffset");
  controller->Settle();
  expectNear(cameraAt(), {0, 6, 7}, "the ahead offset behind the character");
  const glm::quat settled = controller->Camera()->node().rotation();
  frames(60);
  expectNear(cameraAt(), {0, 6, 7}, "a second later");
  EXPECT_GT(std::abs(glm::dot(controller->Camera()->node().rotation(), settled)), 0.99999f) << "the view turned";
}

TEST_F(CameraTest, FinishSitsOnItsOffsetAtOnceAndKeepsIt) {
  character->node().setRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));  // facing -X
  controller->Finish();
  expectNear(cameraAt(), {-5, 2, 0}, "five units in front of the character, two up, before any smoothing");
  const glm::vec3 toFace = glm::normalize(glm::vec3(0, 1, 0) - cameraAt());
  EXPECT_GT(glm::dot(controller->Camera()->node().forward(), toFace), 0.9999f);
  frames(30);
  expectNear(cameraAt(), {-5, 2, 0}, "the per-frame step keeps the same offset");
}

// Camera positions after a number of real frames, at a given time scale.
std::vector<glm::vec3> pathAtScale(float scale) {
  engine::Engine e;
  e.setTimeScale(scale);
  engine::Node* hero = e.scene().createNode("Character");
  auto* c = hero->addComponent<Character>();
  c->targetForCamera = e.scene().createNode("look", hero);
  c->targetForCamera->setLocalPosition({0, 1, -4});
  engine::Node* rig = e.scene().createNode("rig");
  auto* cc = rig->addComponent<CameraController>();
  cc->camera = e.scene().createNode("eye", rig)->addComponent<engine::Camera>();
  cc->tempCameraTransform = e.scene().createNode("scratch", rig);
  cc->aheadOffset = {0, 6, -7};
  cc->targetOffset = {3, 15, 10};  // starts far from where Ahead wants it
  cc->moveSpeed = 2;
  cc->aheadRotationSpeed = 2;
  cc->Setup(c);
  cc->Active(true);
  std::vector<glm::vec3> out;
  for (int i = 0; i < 40; ++i) {
    e.frame(FRAME);
    out.push_back(cc->Camera()->node().position());
  }
  return out;
}

TEST(CameraSmoothing, KeepsItsRealTimePaceInSlowMotion) {
  auto normal = pathAtScale(1.0f), slow = pathAtScale(0.05f);
  ASSERT_EQ(normal.size(), slow.size());
  EXPECT_GT(glm::distance(normal.front(), normal.back()), 1.0f) << "the camera does travel";
  for (std::size_t i = 0; i < normal.size(); ++i) EXPECT_LT(glm::distance(normal[i], slow[i]), FAR) << "frame " << i;
}

}  // namespace
}  // namespace Quorral
