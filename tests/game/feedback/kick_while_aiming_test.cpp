// A hard blow kicks the view, except while the lasso holds a body: between the catch and the hurl the
// targets the player aims at stay where they were on screen.
#include "game/feedback/game_feedback.h"

#include "tests/game/player/player_fixture.h"

namespace Quorral::testing {
namespace {

class KickWhileAiming : public PlayerTest {
protected:
  void SetUp() override {
    // First in the scene, so that it binds to the lasso as it starts.
    engine::Node* node = scene().createNode("Feedback");
    feedback = node->addComponent<GameFeedback>();
    feedback->kick = node->addComponent<CameraKick>();
    listening = feedback->OnShown.listen([this](FeedbackKind k, engine::Node*) { shown.push_back(describe(k)); });
    build();
  }
  // The answers to a figure struck down by a hard blow.
  std::vector<std::string> hardBlow(const glm::vec3& at) {
    IdleEnemy* struck = addEnemy("Struck", at);
    frames(1);
    shown.clear();
    struck->NoteKillCause({KillCause::Kind::Impact, nullptr, feedback->tuning.heavySpeed * 1.5f});
    struck->Kill();
    return shown;
  }

  GameFeedback* feedback = nullptr;
  std::vector<std::string> shown;
  engine::Subscription listening;
};

TEST_F(KickWhileAiming, AHardBlowKicksTheViewUnlessABodyIsHeld) {
  const std::vector<std::string> kicked{"hit flash", "sparks", "kick"}, held{"hit flash", "sparks"};
  EXPECT_EQ(hardBlow({6, 0, -8}), kicked) << "nothing held";
  frames(60);
  IdleEnemy* caught = addEnemy("Caught", glm::vec3(hand().x, 0, -4));
  frames(1);
  ASSERT_TRUE(catchAndSwing(chestOf(caught)));
  ASSERT_TRUE(lasso->Attracted());
  EXPECT_EQ(hardBlow({-6, 0, -8}), held) << "a body held";
  EXPECT_FALSE(feedback->kick->Kicking());
}

}  // namespace
}  // namespace Quorral::testing
