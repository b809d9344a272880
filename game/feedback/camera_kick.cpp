#include "game/feedback/camera_kick.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/camera.h"

namespace Quorral {

namespace {
constexpr float PI = 3.14159265f;
// Kicks this close together are one blow (a hurled figure's bones strike a boss over a frame or two).
constexpr float SAME_BLOW = 0.1f;
}

void CameraKick::Kick(const FeedbackTuning::Kick& kick, float seconds, int swings) {
  if (kick.metres <= 0 && kick.degrees <= 0) return;
  // Mostly down and back, a little to one side and then the other (not from the game's random
  // source: a picture's jolt must not change what happens).
  // One blow jolts the view once, by its hardest contact: seven bones must not kick seven times.
  const auto same = std::find_if(kicks.begin(), kicks.end(), [](const Jolt& j) { return j.age < SAME_BLOW; });
  if (same != kicks.end() && same->size >= kick.metres + kick.degrees) return;
  if (same != kicks.end()) kicks.erase(same);
  const float side = (count++ % 2 == 0) ? 0.7f : -0.7f;
  const glm::vec3 offset = glm::normalize(glm::vec3(side * 0.5f, -1, 0.4f)) * kick.metres;
  const glm::vec3 tilt(kick.degrees, side * kick.degrees * 0.4f, -side * kick.degrees * 0.6f);
  kicks.push_back({offset, tilt, std::max(seconds, 0.01f), std::max(swings, 0), kick.metres + kick.degrees});
}

void CameraKick::afterUpdate() {
  const float dt = static_cast<float>(time().unscaledDeltaTime);
  glm::vec3 offset(0), tilt(0);
  for (Jolt& j : kicks) {
    j.age += dt;
    const float u = std::clamp(j.age / j.seconds, 0.0f, 1.0f);
    // A jump at once, then swings about rest that die away to nothing at the end.
    const float wave = (1 - u) * (1 - u) * std::cos(PI * (2 * static_cast<float>(j.swings) + 1) * u * 0.5f);
    offset += j.offset * wave;
    tilt += j.tilt * wave;
  }
  std::erase_if(kicks, [](const Jolt& j) { return j.age >= j.seconds; });
  engine::Camera* eye = camera ? camera.get() : engine::Camera::main(scene());
  if (!eye) return;
  eye->viewOffset = offset;
  eye->viewTilt = glm::quat(glm::radians(tilt));
}

}  // namespace Quorral
