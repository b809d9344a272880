#include "game/enemies/helicopter_action.h"

namespace Quorral {

float HelicopterAction::secondsBetween(const glm::vec3& a, const glm::vec3& b) const {
  return speedMultyply > 0 ? glm::distance(a, b) / speedMultyply : 0.0f;
}

void HelicopterAction::start() {
  originalPosition = node().position();
  originalRotation = node().rotation();
}

void HelicopterAction::Enable() {
  if (waypoints.empty() || !waypoints[0].present()) return;
  engine::Node& first = *waypoints[0];
  const float seconds = secondsBetween(node().position(), first.position());
  approachMove = engine::tween::move(node(), first.position(), seconds);
  approachTurn = engine::tween::rotate(node(), first.rotation(), seconds).onComplete([this] { BeginPath(); });
}

void HelicopterAction::BeginPath() {
  sequence = engine::tween::sequence(engine());
  for (std::size_t i = 0; i + 1 < waypoints.size(); ++i) {
    // A route point gone with its level leaves the loop at the points before it.
    if (!waypoints[i].present() || !waypoints[i + 1].present()) break;
    engine::Node& to = *waypoints[i + 1];
    const float seconds = secondsBetween(waypoints[i]->position(), to.position());
    sequence.append(engine::tween::move(node(), to.position(), seconds));
    sequence.join(engine::tween::rotate(node(), to.rotation(), seconds));
  }
  sequence.setLoops(-1);
  OnRouteStarted.raise();
}

void HelicopterAction::Disable() {
  sequence.kill(false);
  const float seconds = secondsBetween(node().position(), originalPosition);
  returnMove = engine::tween::move(node(), originalPosition, seconds);
  returnTurn = engine::tween::rotate(node(), originalRotation, seconds);
  OnReturning.raise();
}

void HelicopterAction::onDestroy() {
  // Its tweens are bound to its node and go with it; the loop is killed here all the same, so no lap
  // outlives an action removed on its own.
  sequence.kill(false);
}

}  // namespace Quorral
