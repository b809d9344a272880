// The picture's answers: a struck figure flashes and sparks fly only for blows (not for a catch), a hard
// blow kicks the view, the flash dies away in its time; a kick moves the drawn view and never the
// camera's node, and is gone when it has settled.
#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/render/camera.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "game/content/enemy_template.h"
#include "game/feedback/game_feedback.h"

namespace Quorral {
namespace {

constexpr double FRAME = 1.0 / 60;

struct Feedback : ::testing::Test {
  engine::Engine engine;
  GameFeedback* feedback = nullptr;
  engine::Camera* camera = nullptr;
  std::vector<std::string> shown;
  engine::Subscription listening;

  Feedback() {
    engine::Node* node = engine.scene().createNode("Feedback");
    feedback = node->addComponent<GameFeedback>();
    feedback->kick = node->addComponent<CameraKick>();
    listening = feedback->OnShown.listen([this](FeedbackKind k, engine::Node*) { shown.push_back(describe(k)); });
    engine::Node* eye = engine.scene().createNode("Camera");
    eye->setPosition({0, 8, 11});
    camera = eye->addComponent<engine::Camera>();
    camera->isMain = true;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(FRAME);
  }
};

TEST_F(Feedback, AFigureStruckDownFlashesAndSparksAndAHardBlowKicksTheView) {
  struct Case {
    const char* what;
    KillCause::Kind cause;
    float speed;
    std::vector<std::string> answers;
  };
  const float heavy = feedback->tuning.heavySpeed;
  for (const Case& c : std::vector<Case>{
           {"caught by the loop", KillCause::Kind::Lasso, 0, {}},
           {"a light blow", KillCause::Kind::Impact, heavy * 0.5f, {"hit flash", "sparks"}},
           {"a hard blow", KillCause::Kind::Impact, heavy * 1.5f, {"hit flash", "sparks", "kick"}},
           {"swept by a swung body", KillCause::Kind::Swing, 30, {"hit flash", "sparks"}},
           {"in a blast", KillCause::Kind::Bomb, 0, {"hit flash", "sparks"}},
       }) {
    Enemy* enemy = content::buildIdleEnemy(engine.scene(), nullptr, "Enemy", content::EnemyArchetype{});
    frames(1);
    shown.clear();
    enemy->NoteKillCause({c.cause, nullptr, c.speed});
    enemy->Kill();
    EXPECT_EQ(shown, c.answers) << c.what;
    const float flash = enemy->MeshRenderer()->material().flash;
    EXPECT_EQ(flash, c.answers.empty() ? 0.0f : 1.0f) << c.what;
    frames(static_cast<int>(feedback->tuning.hitFlashSeconds * 60) + 2);
    EXPECT_EQ(enemy->MeshRenderer()->material().flash, 0.0f) << c.what << ": the flash has died away";
  }
}

TEST_F(Feedback, AKickMovesTheDrawnViewNeverTheCamerasNodeAndSettles) {
  const glm::vec3 at = camera->node().position();
  const glm::vec3 seen = camera->worldToScreenPoint({0, 0, -10});
  feedback->kick->Kick(feedback->tuning.blastKick, feedback->tuning.kickSeconds, feedback->tuning.kickSwings);
  frames(1);
  EXPECT_EQ(camera->node().position(), at) << "the node is the camera controller's alone";
  EXPECT_GT(glm::length(camera->viewOffset), 0.05f);
  EXPECT_GT(glm::distance(camera->worldToScreenPoint({0, 0, -10}), seen), 2.0f) << "the picture jolts";
  frames(static_cast<int>(feedback->tuning.kickSeconds * 60) + 2);
  EXPECT_FALSE(feedback->kick->Kicking());
  EXPECT_LT(glm::length(camera->viewOffset), 1e-5f);
  EXPECT_LT(glm::distance(camera->worldToScreenPoint({0, 0, -10}), seen), 1e-3f) << "and settles where it was";
}

TEST_F(Feedback, TheKicksOfOneBlowJoltTheViewOnceByTheHardest) {
  const FeedbackTuning& t = feedback->tuning;
  auto offsetAfter = [&](const std::vector<FeedbackTuning::Kick>& kicks) {
    for (const auto& k : kicks) feedback->kick->Kick(k, t.kickSeconds, t.kickSwings);
    frames(1);
    const float seen = glm::length(camera->viewOffset);
    frames(static_cast<int>(t.kickSeconds * 60) + 2);
    return seen;
  };
  const float one = offsetAfter({t.impactKick}), blast = offsetAfter({t.blastKick});
  EXPECT_NEAR(offsetAfter({t.impactKick, t.impactKick, t.impactKick, t.impactKick}), one, 1e-5f) << "four bones, one blow";
  EXPECT_NEAR(offsetAfter({t.impactKick, t.blastKick, t.impactKick}), blast, 1e-5f) << "the hardest of them";
}

}  // namespace
}  // namespace Quorral
