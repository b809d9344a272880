// HelicopterAction: the scripted action of a waypoint's encounter. Enabled, the helicopter flies from
// wherever it is to the first point of its route, then flies the route in an endless loop (each lap
// starts again from the first point); disabled, it stops the loop and flies back to the pose it had
// when the level began. Speeds are world units per second along each leg.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/tween/tween.h"
#include "game/path/action.h"

namespace Quorral {

class HelicopterAction : public Action {
public:
  // Scene settings.
  std::vector<engine::Ref<engine::Node>> waypoints;  // the route: positions and rotations, in order
  float speedMultyply = 0;                           // world units per second

  void Enable() override;
  void Disable() override;
  void BeginPath();

  // For the trace: the approach reached the route and the loop began; Disable started the return.
  engine::NamedEvent<"HelicopterAction.OnRouteStarted"> OnRouteStarted;
  engine::NamedEvent<"HelicopterAction.OnReturning"> OnReturning;

  bool Looping() const { return sequence.active(); }
  const glm::vec3& OriginalPosition() const { return originalPosition; }

  void start() override;
  void onDestroy() override;

private:
  float secondsBetween(const glm::vec3& a, const glm::vec3& b) const;

  engine::Sequence sequence;
  engine::Tween approachMove, approachTurn, returnMove, returnTurn;
  glm::vec3 originalPosition{0.0f};
  glm::quat originalRotation{1, 0, 0, 0};
};

}  // namespace Quorral
