#include "game/enemies/rusher.h"

namespace Quorral {

void Rusher::Setup(engine::Node* newTarget) {
  if (!newTarget) return;
  target = newTarget;
  goal = glm::vec3(newTarget->position().x, node().position().y, newTarget->position().z);
  node().lookAt(goal);
  inProcessing = true;
  setBool(animIdleParameterId, false);
  setBool(animRunningParameterId, true);
}

void Rusher::Stop() {
  targeting = false;
  Idle();
}

void Rusher::Kill() {
  StandardDeath();
  inProcessing = false;
  target = nullptr;
}

void Rusher::update() {
  SettleRule();
  if (Killed() || !inProcessing || !target.present()) return;
  AttackStep();
  const glm::vec3 to = goal - node().position();
  const float step = runningSpeed * time().deltaTime;
  if (glm::length(to) <= step) {
    node().setPosition(goal);
    inProcessing = false;
    Idle();
    return;
  }
  node().setPosition(node().position() + glm::normalize(to) * step);
}

}  // namespace Quorral
