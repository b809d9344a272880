// CameraKick: jolts of the drawn view (engine::Camera::viewOffset and viewTilt) that settle with a few
// swings in real time. Whatever moves the camera's node (the camera controller, the loss's shake)
// never sees them, so a kick neither fights the smoothing nor is smoothed away. Kicks within a tenth of
// a second are one blow: the hardest of them jolts the view, once.
//
//   kick->Kick({0.2f, 1.5f}, 0.35f, 3);   // metres, degrees; seconds to settle; swings
#pragma once

#include <vector>

#include "engine/core/core.h"
#include "game/feedback/feedback_tuning.h"

namespace engine {
class Camera;
}

namespace Quorral {

class CameraKick : public engine::Component {
public:
  engine::Ref<engine::Camera> camera;  // the scene's main camera when not set

  void Kick(const FeedbackTuning::Kick& kick, float seconds, int swings);
  bool Kicking() const { return !kicks.empty(); }

  void afterUpdate() override;

private:
  struct Jolt {
    glm::vec3 offset;  // metres, in the camera's axes
    glm::vec3 tilt;    // degrees about the camera's axes
    float seconds;
    int swings;
    float size;  // metres plus degrees: which of two jolts is the harder
    float age = 0;
  };
  std::vector<Jolt> kicks;
  int count = 0;
};

}  // namespace Quorral
