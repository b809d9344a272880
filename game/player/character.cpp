#include "game/player/character.h"

#include "engine/anim/animator.h"
#include "engine/physics/physics.h"
#include "game/base/constants.h"
#include "game/player/lasso.h"

namespace Quorral {

namespace {
constexpr float kTurnSeconds = 0.5f;
constexpr int kCelebrations = 3;  // "FinishNumber" is drawn from 0, 1, 2
}  // namespace

void Character::start() {
  if (lasso) {
    lasso->OnThrowing.subscribe(this, &Character::Lasso_OnThrowing);
    lasso->OnRotating.subscribe(this, &Character::Lasso_OnRotating);
    lasso->Enable(false);
  }
}

void Character::onDestroy() {
  currentTween.kill(false);
  if (lasso) {
    lasso->OnThrowing.unsubscribe(this, &Character::Lasso_OnThrowing);
    lasso->OnRotating.unsubscribe(this, &Character::Lasso_OnRotating);
  }
}

void Character::Setup(engine::Camera* camera) {
  if (lasso) lasso->Setup(camera);
}

void Character::Enable(bool enabled) {
  locked = !enabled;
  if (!lasso) return;
  lasso->Enable(enabled);
  lasso->node().setActive(enabled);
}

void Character::setBool(engine::ParameterId id, bool value) {
  if (animator) animator->setBool(id, value);
}

void Character::setLayerWeight(int layer, float weight) {
  if (animator) animator->setLayerWeight(layer, weight);
}

void Character::setGait(std::optional<engine::ParameterId> gait) {
  // The four gait bools exclude each other: the chosen one goes true after the others go false.
  const engine::ParameterId all[] = {animIdleParameterId, animRunningParameterId, animWalkingParameterId,
                                     animNormalJumpParameterId};
  for (engine::ParameterId id : all)
    if (!gait || id != *gait) setBool(id, false);
  if (gait) setBool(*gait, true);
}

void Character::Idle() { setGait(animIdleParameterId); }

float Character::secondsTo(const glm::vec3& target, float speed) const {
  // A speed of zero is a broken scene setting: arrive at once rather than divide by zero.
  return speed > 0 ? glm::distance(node().position(), target) / speed : 0.0f;
}

void Character::Running(const glm::vec3& target) { moveTo(target, animRunningParameterId, runningSpeed); }

void Character::Walking(const glm::vec3& target) { moveTo(target, animWalkingParameterId, walkingSpeed); }

void Character::moveTo(const glm::vec3& target, engine::ParameterId gait, float speed) {
  setGait(gait);
  currentTween = engine::tween::move(node(), target, secondsTo(target, speed))
                     .bindTo(*this)
                     .onComplete([this] { OnMovementFinished.raise(); });
}

void Character::Jump(const glm::vec3& target, JumpType jumpType, float jumpHeight) {
  jumping = true;
  float seconds = secondsTo(target, runningSpeed);
  if (lasso) lasso->Enable(false);
  if (jumpType == JumpType::NormalJump) {
    setGait(animNormalJumpParameterId);
  } else {
    setGait(std::nullopt);
    if (animator) {
      animator->setInteger(animJumpNumberParameterId, static_cast<int>(jumpType) - 1);
      animator->setTrigger(animCustomJumpParameterId);
    }
  }
  engine::Sequence jump = engine::tween::sequence(engine());
  jump.append(engine::tween::jump(node(), target, jumpHeight, 1, seconds));
  jump.bindTo(*this).onComplete([this] {
    if (lasso) lasso->SetLocked(false);
    // The landing state is set before the report: a listener that starts the next jump at once must
    // not have its take-off undone.
    jumping = false;
    setBool(animNormalJumpParameterId, false);
    setBool(animRunningParameterId, true);
    OnJumpFinished.raise();
  });
  currentTween = jump;
}

void Character::LookTo(engine::Node& target) { RotateToTarget(target.position()); }

void Character::RotateToTarget(const glm::vec3& target) {
  engine::tween::lookAt(node(), target, kTurnSeconds).bindTo(*this);
}

void Character::EnableTargeting(std::shared_ptr<EnemyList> targets) {
  targetsEnemies = targets ? std::move(targets) : std::make_shared<EnemyList>();
  if (!targetingObject) targetingObject = scene().createNode("TargetingObject", node().parent());
}

void Character::SetTargetsEnemies(std::shared_ptr<EnemyList> enemies) {
  targetsEnemies = enemies ? std::move(enemies) : std::make_shared<EnemyList>();
}

void Character::DisableTargeting() {
  if (targetingObject) {
    scene().destroy(targetingObject.get());
    targetingObject.reset();
  }
  targetsEnemies->clear();
}

void Character::Victory() {
  int finishNumber = random().range(0, kCelebrations);
  if (lasso) lasso->Enable(false);
  setGait(std::nullopt);
  if (animator) {
    animator->setInteger(animFinishNumberParameterId, finishNumber);
    animator->setTrigger(animFinishParameterId);
  }
  setLayerWeight(0, 1.0f);
  setLayerWeight(1, 0.0f);
}

void Character::Kill() {
  if (killed) return;
  engine::tween::clear(engine());
  fadeInThrowing = false;
  fadeInWaiting = false;
  setLayerWeight(1, 0.0f);
  if (animator) animator->setTrigger(animKillParameterId);
  killed = true;
  OnKilled.raise();
}

void Character::Stop() {
  engine::tween::clear(engine());
  engine::tween::pauseAll(engine());
  engine::tween::killAll(engine(), false);
}

void Character::onContactBegin(const engine::Collision& collision) {
  if (collision.otherCollider && collision.otherNode().layer() == Constants::LayersIds::BULLET_ID) Kill();
}

void Character::update() {
  if (killed || locked) return;
  float dt = time().deltaTime;
  if ((fadeInThrowing && !fadeInWaiting) || jumping) {
    layersFadeValue += dt * fadingSpeed;
    setLayerWeight(1, layersFadeValue);
    if (layersFadeValue >= 1.0f) {
      layersFadeValue = 1.0f;
      fadeInThrowing = false;
      fadeInWaiting = false;
    }
  } else if (fadeInWaiting && !fadeInThrowing) {
    layersFadeValue -= dt * fadingSpeed;
    setLayerWeight(1, layersFadeValue);
    if (layersFadeValue <= 0.0f) {
      layersFadeValue = 0.0f;
      fadeInThrowing = false;
      fadeInWaiting = false;
    }
  }
}

void Character::Lasso_OnThrowing(bool value) {
  if (value) {
    if (animator) animator->setTrigger(animThrowParameterId);
    fadeInThrowing = true;
    fadeInWaiting = false;
  } else {
    fadeInThrowing = false;
    fadeInWaiting = true;
  }
}

void Character::Lasso_OnRotating(bool value) {
  setBool(animRotatingParameterId, value);
  fadeInThrowing = value;
  fadeInWaiting = !value;
}

}  // namespace Quorral
