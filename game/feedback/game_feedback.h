// GameFeedback: what the picture does when something happens. It only listens, as the sounds do: it
// binds to the game's components as they start and answers their events where the view is drawn.
//   - the character is killed (the level manager's OnLevelNotPassed): the screen flashes red;
//   - an enemy is struck down by a hurled or swung body, a held prop or a blast, or a boss is hit: the
//     figure flashes white and sparks fly from it; a hard blow or a blast kicks the view, unless the
//     lasso holds a body: while the player aims, the picture holds still;
// Nothing here calls the camera controller or the time scale: a kick goes to the drawn view
// (CameraKick), the flash to a screen image (ScreenFlash). Its clocks run in real time.
//
//   auto* feedback = scene.createNode("Feedback")->addComponent<GameFeedback>();
//   feedback->tuning = ...;  feedback->flash = ...;  feedback->kick = ...;   // first in a scene
#pragma once

#include <vector>

#include "engine/core/core.h"
#include "game/feedback/camera_kick.h"
#include "game/feedback/feedback_tuning.h"
#include "game/feedback/screen_flash.h"

namespace engine {
class ParticleSystem;
class SkinnedMeshRenderer;
}  // namespace engine

namespace Quorral {

class Enemy;
class Lasso;

enum class FeedbackKind { LossFlash, HitFlash, Kick, Sparks };
const char* describe(FeedbackKind kind);  // "loss flash", ...

class GameFeedback : public engine::Component {
public:
  FeedbackTuning tuning;
  engine::Ref<ScreenFlash> flash;  // may be absent (the sandbox has no screen)
  engine::Ref<CameraKick> kick;

  // For those who watch (the trace, tests): each answer as it is given, with the node it is about.
  engine::NamedEvent<"GameFeedback.OnShown", FeedbackKind, engine::Node*> OnShown;

  void onAttach() override;
  void update() override;

private:
  void bind(engine::Component& c);
  void Enemy_OnKilled(Enemy& enemy);
  void strike(Enemy& enemy);
  void kickView(const FeedbackTuning::Kick& k, float share, engine::Node* about);
  void burst(engine::ParticleSystem* fx, const glm::vec3& at, int count, FeedbackKind kind, engine::Node* about);

  engine::OwnedSubscriptions bound;
  engine::Subscription starting;
  engine::Ref<engine::ParticleSystem> sparks;
  engine::Ref<Lasso> lasso;  // the character's, once it starts
  struct Lit {
    engine::Ref<engine::SkinnedMeshRenderer> mesh;
    float age = 0;
  };
  std::vector<Lit> lit;
};

}  // namespace Quorral
