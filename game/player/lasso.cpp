#include "game/player/lasso.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/haptics/haptics.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/trail_renderer.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_system.h"
#include "game/enemies/boss_static_enemy.h"
#include "game/enemies/enemy.h"
#include "game/flow/constants.h"
#include "game/flow/settings.h"
#include "game/player/knock_down.h"
#include "game/player/lasso_destroyer.h"
#include "game/player/lasso_receiver.h"

namespace Quorral {

namespace {
constexpr float kAimRayLength = 50.0f;     // world units
constexpr float kMissDistance = 30.0f;     // world units along the ray when it hits nothing
constexpr float kMissLift = 5.0f;          // world units up from there
constexpr float kLoopScaleSeconds = 0.1f;
constexpr float kReleaseAlignment = 0.95f;  // cosine: the pivot within about 18.2 degrees of the aim
const glm::vec3 kWorldUp(0, 1, 0);
}  // namespace

void Lasso::start() {
  if (lassoReceiver) lassoReceiver->OnEnter.subscribe(this, &Lasso::LassoReceiver_OnEnter);
  scaleLoop(0.0f, 0.0f);
}

void Lasso::Setup(engine::Camera* aimingCamera) { camera = aimingCamera; }

void Lasso::Enable(bool enabled) {
  if (enabled) {
    locked = false;
    return;
  }
  locked = true;
  drop();
}

void Lasso::ForceThrowing() { drop(); }

void Lasso::update() {
  if (firstLassoBone && bodyTransform) firstLassoBone->setPosition(bodyTransform->position());
  if (secondLassoBone && handTransform) secondLassoBone->setPosition(handTransform->position());
  if (locked) {
    placeLoopEndAtHand();
    return;
  }
  if (waitingThrowAttractedObject) releaseTest();
  if (throwing) {
    if (attracting) return;
    flightStep();
    return;
  }
  if (attracting) {
    returnStep();
    return;
  }
  handlePress();
  if (rotating) {
    swingStep();
    return;
  }
  placeLoopEndAtHand();
}

void Lasso::placeLoopEndAtHand() {
  if (thirdLassoBone && handTransform) thirdLassoBone->setPosition(handTransform->position());
}

bool Lasso::pointerOverUi() const {
  // One primary pointer stands for the mouse and the first finger, so one question covers both.
  auto* ui = engine().findSystem<engine::UiSystem>();
  return ui && ui->isPointerOverUI();
}

void Lasso::handlePress() {
  auto* input = engine().findSystem<engine::Input>();
  if (!input || !input->pointerPressed() || pointerOverUi() || !camera) return;
  engine::Ray ray = camera->screenPointToRay(input->pointerPosition());
  engine::RaycastHit hit;
  auto& physics = engine().system<engine::PhysicsWorld>();
  if (physics.raycast(ray.origin, ray.direction, kAimRayLength, hitLayers, hit))
    hitPoint = hit.point;
  else
    hitPoint = node().position() + ray.direction * kMissDistance + kWorldUp * kMissLift;

  if (attracted) {
    waitingThrowAttractedObject = true;
    return;
  }
  targetPosition = targetPoint();
  if (!tempTransform || !rotatorTransform || !rotatorThrowTransform) return;
  tempTransform->lookAt(targetPosition, node().up());
  if (glm::dot(node().forward(), tempTransform->forward()) > -1.0f) {
    rotating = false;
    rotatorTransform->setRotation(rotatorThrowTransform->rotation());
    OnThrowing.raise(true);
    Throw(targetPoint());
  }
}

glm::vec3 Lasso::targetPoint() {
  glm::vec3 hand = secondLassoBone ? secondLassoBone->position() : node().position();
  hitPoint.y = hand.y;
  return hand + unitOrZero(hitPoint - hand) * maxThrowDistance;
}

void Lasso::Throw(const glm::vec3& point) {
  targetPosition = point;
  throwing = true;
  if (lassoReceiver) lassoReceiver->SetActive(true);
  scaleLoop(1.0f, kLoopScaleSeconds);
  if (thirdLassoBone) thirdLassoBone->lookAt(point, node().up());
}

void Lasso::flightStep() {
  lassoProgressValue += time().deltaTime * throwingSpeed;
  if (secondLassoObjectTransform && thirdLassoBone) {
    float t = glm::clamp(lassoProgressValue, 0.0f, 1.0f);
    secondLassoObjectTransform->setPosition(glm::mix(thirdLassoBone->position(), targetPosition, t));
    thirdLassoBone->setPosition(secondLassoObjectTransform->position());
  }
  if (lassoProgressValue >= 1.0f) {
    if (secondLassoObjectTransform) secondLassoObjectTransform->setPosition(targetPosition);
    throwing = false;
    attracting = true;
    lassoProgressValue = 1.0f;
    if (rotatorTransform && rotatorAttractionTransform)
      rotatorTransform->setRotation(rotatorAttractionTransform->rotation());
  }
}

void Lasso::returnStep() {
  lassoProgressValue -= time().deltaTime * attractionSpeed;
  engine::Node* end = attracted ? firstLassoPointTransform.get() : handTransform.get();
  glm::vec3 endPoint = end ? end->position() : node().position();
  if (secondLassoObjectTransform) {
    float t = glm::clamp(lassoProgressValue, 0.0f, 1.0f);
    secondLassoObjectTransform->setPosition(glm::mix(endPoint, targetPosition, t));
    if (thirdLassoBone) thirdLassoBone->setPosition(secondLassoObjectTransform->position());
  }
  if (lassoProgressValue > 0.0f) return;
  if (secondLassoObjectTransform) secondLassoObjectTransform->setPosition(endPoint);
  attracting = false;
  lassoProgressValue = 0.0f;
  scaleLoop(0.0f, kLoopScaleSeconds);
  if (attracted) {
    // The flag goes first so that a listener sees the swing it is told about.
    rotating = true;
    OnRotating.raise(true);
  } else {
    if (rotatorTransform && rotatorThrowTransform) rotatorTransform->setRotation(rotatorThrowTransform->rotation());
    OnThrowing.raise(false);
  }
}

void Lasso::LassoReceiver_OnEnter(engine::Collider& collider) {
  if (!throwing || locked) return;
  Enemy* found = collider.node().getComponentInParent<Enemy>();
  enemy = found;
  engine::RigidBody* held = nullptr;
  if (found) {
    // Bosses are refused whichever of their colliders the loop touched.
    if (found->Killed() || dynamic_cast<BossStaticEnemy*>(found)) return;
    found->Stop();
    found->Kill();
    found->DoRagdoll(true);
    found->Attract();
    attractedCollider = found->BodyCollider();
    held = found->BodyRigidbody();
  } else {
    // A prop without a body would leave nothing to swing or hurl: the loop flies on.
    held = collider.attachedRigidbody();
    if (!held) return;
    attractedCollider = &collider;
    collider.node().setLayer(Constants::LayersIds::ATTRACTED_DYNAMIC_OBJECT_ID);
  }
  if (attractedCollider) attractedCollider->setTrigger(true);
  if (joint) joint->setConnectedBody(held);
  attractedRigidbody = held;
  if (lassoReceiver) lassoReceiver->SetActive(false);
  showTrail(true);
  if (lassoDestroyer) lassoDestroyer->Set(held);
  scaleLoop(0.0f, kLoopScaleSeconds);
  attracted = true;
  throwing = false;
  attracting = true;
  if (rotatorTransform && rotatorAttractionTransform)
    rotatorTransform->setRotation(rotatorAttractionTransform->rotation());
  if (thirdLassoBone) targetPosition = thirdLassoBone->position();
  vibrate();
}

void Lasso::swingStep() {
  float speed = enemy ? enemyRotatingSpeed : dynamicObjectRotatingSpeed;
  if (rotatorTransform) {
    glm::quat turn = glm::angleAxis(glm::radians(speed * time().deltaTime), kWorldUp);
    rotatorTransform->setLocalRotation(rotatorTransform->localRotation() * turn);
  }
  if (secondLassoObjectTransform && firstLassoPointTransform)
    secondLassoObjectTransform->setPosition(firstLassoPointTransform->position());
  if (thirdLassoBone && attractedCollider) thirdLassoBone->setPosition(attractedCollider->node().position());
}

void Lasso::releaseTest() {
  if (!thirdLassoBone || !tempTransform || !rotatorTransform) return;
  glm::vec3 aim = hitPoint - thirdLassoBone->position();
  glm::vec3 heading(aim.x, 0.0f, aim.z);
  if (glm::dot(heading, heading) > 1e-12f)
    tempTransform->setRotation(glm::quatLookAtRH(glm::normalize(heading), kWorldUp));
  throwDirection = unitOrZero(aim);
  if (glm::dot(rotatorTransform->forward(), tempTransform->forward()) >= kReleaseAlignment) release();
}

void Lasso::release() {
  if (joint) joint->setConnectedBody(nullptr);
  engine::RigidBody* body = attractedRigidbody.get();
  attractedRigidbody.reset();
  if (enemy) {
    enemy->AddForce(throwDirection * throwObjectForce);
    enemy->SetKilledColor();
    enemy.reset();
  } else if (body) {
    body->node().setLayer(Constants::LayersIds::DYNAMIC_OBJECT_ID);
    body->setVelocity(glm::vec3(0));
    body->addForce(throwDirection * throwObjectForce, engine::ForceMode::Impulse);
  }
  showTrail(false);
  if (lassoDestroyer) lassoDestroyer->Set(nullptr);
  waitingThrowAttractedObject = false;
  if (attractedCollider) attractedCollider->setTrigger(false);
  attractedCollider.reset();
  rotating = false;
  attracted = false;
  OnRotating.raise(false);
  vibrate();
}

void Lasso::drop() {
  if (attractedCollider) attractedCollider->setTrigger(false);
  if (attractedRigidbody) attractedRigidbody->setKinematic(false);
  if (lassoDestroyer) lassoDestroyer->Set(nullptr);
  attractedCollider.reset();
  attractedRigidbody.reset();
  if (joint) joint->setConnectedBody(nullptr);
  lassoProgressValue = 0.0f;
  waitingThrowAttractedObject = false;
  throwing = false;
  attracting = false;
  rotating = false;
  attracted = false;
  // A grow of the loop still running would bring it back after the drop.
  if (fourLassoBone) {
    engine::tween::killTweensOf(*fourLassoBone);
    fourLassoBone->setLocalScale(glm::vec3(0));
  }
  showTrail(false);
  OnRotating.raise(false);
  OnThrowing.raise(false);
  if (enemy) {
    Enemy* last = enemy.get();
    enemy.reset();
    last->Kill();
  }
}

void Lasso::scaleLoop(float to, float seconds) {
  if (!fourLassoBone) return;
  // Only the latest change of the loop's size counts: a shrink must not fight a grow still running.
  engine::tween::killTweensOf(*fourLassoBone);
  engine::tween::scale(*fourLassoBone, to, seconds);
}

void Lasso::showTrail(bool shown) {
  if (!trailRenderer) return;
  if (shown) trailRenderer->clear();
  trailRenderer->emitting = shown;
}

void Lasso::vibrate() {
  if (Settings::VibrationEnabled()) engine().system<engine::Haptics>().play(engine::HapticPreset::LightImpact);
}

}  // namespace Quorral
