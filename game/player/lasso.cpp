#include "game/player/lasso.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/haptics/haptics.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/trail_renderer.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_system.h"
#include "game/base/constants.h"
#include "game/base/settings.h"
#include "game/enemies/enemy.h"
#include "game/enemies/knock_down.h"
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

std::vector<std::string> Lasso::MissingWiring() const {
  std::vector<std::string> missing;
  auto need = [&missing](bool present, const char* name) {
    if (!present) missing.push_back(name);
  };
  need(lassoReceiver.present(), "lassoReceiver");
  need(joint.present(), "joint");
  need(firstLassoBone.present(), "firstLassoBone");
  need(secondLassoBone.present(), "secondLassoBone");
  need(thirdLassoBone.present(), "thirdLassoBone");
  need(fourLassoBone.present(), "fourLassoBone");
  need(bodyTransform.present(), "bodyTransform");
  need(handTransform.present(), "handTransform");
  need(rotatorTransform.present(), "rotatorTransform");
  need(rotatorThrowTransform.present(), "rotatorThrowTransform");
  need(rotatorAttractionTransform.present(), "rotatorAttractionTransform");
  need(firstLassoPointTransform.present(), "firstLassoPointTransform");
  need(secondLassoObjectTransform.present(), "secondLassoObjectTransform");
  need(tempTransform.present(), "tempTransform");
  need(lassoDestroyer.present(), "lassoDestroyer");
  need(trailRenderer.present(), "trailRenderer");
  return missing;
}

bool Lasso::wired() {
  // The character may drop the lasso before the lasso's own start; the check runs at the first need.
  if (!wiring) wiring = MissingWiring().empty();
  return *wiring;
}

void Lasso::start() {
  if (!wired()) return;
  lassoReceiver->OnEnter.subscribe(this, &Lasso::LassoReceiver_OnEnter);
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
  if (!wired()) return;
  firstLassoBone->setPosition(bodyTransform->position());
  secondLassoBone->setPosition(handTransform->position());
  if (locked) {
    placeLoopEndAtHand();
    return;
  }
  if (waitingThrowAttractedObject) releaseTest();
  if (phase == LassoPhase::Flight) {
    flightStep();
    return;
  }
  if (phase == LassoPhase::Return) {
    returnStep();
    return;
  }
  handlePress();
  if (phase == LassoPhase::Swing) {
    swingStep();
    return;
  }
  placeLoopEndAtHand();
}

void Lasso::placeLoopEndAtHand() { thirdLassoBone->setPosition(handTransform->position()); }

void Lasso::placeLoop(const glm::vec3& at) {
  secondLassoObjectTransform->setPosition(at);
  thirdLassoBone->setPosition(at);
}

bool Lasso::pointerOverUi() const {
  // One primary pointer stands for the mouse and the first finger, so one question covers both.
  auto* ui = engine().findSystem<engine::UiSystem>();
  return ui && ui->isPointerOverUI();
}

void Lasso::handlePress() {
  auto* input = engine().findSystem<engine::Input>();
  if (!input || !input->pointerPressed() || pointerOverUi() || !camera) return;
  const glm::vec2 pixel = input->pointerPosition();
  engine::Ray ray = camera->screenPointToRay(pixel);
  engine::RaycastHit hit;
  auto& physics = engine().system<engine::PhysicsWorld>();
  if (physics.raycast(ray.origin, ray.direction, kAimRayLength, tuning.hitLayers, hit))
    hitPoint = hit.point;
  else
    hitPoint = node().position() + ray.direction * kMissDistance + kWorldUp * kMissLift;
  OnPressed.raise(pixel, hitPoint);

  if (attracted) {
    waitingThrowAttractedObject = true;
    return;
  }
  // A throw keeps the aimed point level with the hand.
  hitPoint.y = secondLassoBone->position().y;
  targetPosition = targetPoint();
  tempTransform->lookAt(targetPosition, node().up());
  if (glm::dot(node().forward(), tempTransform->forward()) > -1.0f) {
    rotatorTransform->setRotation(rotatorThrowTransform->rotation());
    OnThrowing.raise(true);
    Throw(targetPoint());
  }
}

glm::vec3 Lasso::targetPoint() const {
  glm::vec3 hand = secondLassoBone->position();
  glm::vec3 level(hitPoint.x, hand.y, hitPoint.z);
  return hand + unitOrZero(level - hand) * tuning.maxThrowDistance;
}

void Lasso::Throw(const glm::vec3& point) {
  if (!wired()) return;
  targetPosition = point;
  phase = LassoPhase::Flight;
  lassoReceiver->SetActive(true);
  scaleLoop(1.0f, kLoopScaleSeconds);
  thirdLassoBone->lookAt(point, node().up());
}

void Lasso::flightStep() {
  lassoProgressValue += time().deltaTime * tuning.throwingSpeed;
  const glm::vec3 from = thirdLassoBone->position();
  const glm::vec3 to = glm::mix(from, targetPosition, glm::clamp(lassoProgressValue, 0.0f, 1.0f));
  catchOnTheWay(from, to);
  if (phase != LassoPhase::Flight) return;  // caught something
  placeLoop(to);
  if (lassoProgressValue >= 1.0f) {
    secondLassoObjectTransform->setPosition(targetPosition);
    phase = LassoPhase::Return;
    lassoProgressValue = 1.0f;
    rotatorTransform->setRotation(rotatorAttractionTransform->rotation());
  }
}

void Lasso::catchOnTheWay(const glm::vec3& from, const glm::vec3& to) {
  // Everything on the way, nearest first; the loop stands where it meets each, so a catch is made
  // there and the first catchable body on the path is the one caught.
  for (auto& met : lassoReceiver->Sweep(from, to)) {
    if (phase != LassoPhase::Flight || locked) return;
    if (!met.collider) continue;  // gone meanwhile
    placeLoop(met.centre);
    lassoReceiver->Report(*met.collider);
  }
}

void Lasso::returnStep() {
  lassoProgressValue -= time().deltaTime * tuning.attractionSpeed;
  engine::Node& end = attracted ? *firstLassoPointTransform : *handTransform;
  const glm::vec3 endPoint = end.position();
  placeLoop(glm::mix(endPoint, targetPosition, glm::clamp(lassoProgressValue, 0.0f, 1.0f)));
  if (lassoProgressValue > 0.0f) return;
  secondLassoObjectTransform->setPosition(endPoint);
  lassoProgressValue = 0.0f;
  scaleLoop(0.0f, kLoopScaleSeconds);
  if (attracted) {
    // The phase goes first so that a listener sees the swing it is told about.
    phase = LassoPhase::Swing;
    OnRotating.raise(true);
  } else {
    phase = LassoPhase::Ready;
    rotatorTransform->setRotation(rotatorThrowTransform->rotation());
    OnThrowing.raise(false);
  }
}

void Lasso::LassoReceiver_OnEnter(engine::Collider& collider) {
  if (phase != LassoPhase::Flight || locked || !wired()) return;
  Enemy* found = collider.node().getComponentInParent<Enemy>();
  enemy = found;
  engine::RigidBody* held = nullptr;
  engine::Node* caught = nullptr;
  if (found) {
    // Bosses are refused whichever of their colliders the loop touched, and so is a figure still
    // growing into view.
    if (found->Killed() || describe(found->Kind()).boss || !found->FullSize()) return;
    found->NoteKillCause({KillCause::Kind::Lasso, nullptr, 0.0f});
    found->Stop();
    found->Kill();
    found->DoRagdoll(true);
    found->Attract();
    found->SetHeldByLasso(true);
    attractedCollider = found->BodyCollider();
    held = found->BodyRigidbody();
    caught = &found->node();
  } else {
    // A prop without a body would leave nothing to swing or hurl: the loop flies on.
    held = collider.attachedRigidbody();
    if (!held) return;
    attractedCollider = &collider;
    collider.node().setLayer(Constants::LayersIds::ATTRACTED_DYNAMIC_OBJECT_ID);
    caught = &held->node();
  }
  if (attractedCollider) attractedCollider->setTrigger(true);
  joint->setConnectedBody(held);
  attractedRigidbody = held;
  lassoReceiver->SetActive(false);
  showTrail(true);
  lassoDestroyer->Set(held);
  scaleLoop(0.0f, kLoopScaleSeconds);
  attracted = true;
  phase = LassoPhase::Return;
  rotatorTransform->setRotation(rotatorAttractionTransform->rotation());
  targetPosition = thirdLassoBone->position();
  vibrate();
  OnCaught.raise(*caught, targetPosition);
}

void Lasso::swingStep() {
  float speed = enemy ? tuning.enemyRotatingSpeed : tuning.dynamicObjectRotatingSpeed;
  glm::quat turn = glm::angleAxis(glm::radians(speed * time().deltaTime), kWorldUp);
  rotatorTransform->setLocalRotation(rotatorTransform->localRotation() * turn);
  secondLassoObjectTransform->setPosition(firstLassoPointTransform->position());
  if (attractedCollider) thirdLassoBone->setPosition(attractedCollider->node().position());
}

void Lasso::releaseTest() {
  // The loop end sits on the held body; the physics step has moved the body since the last frame
  // placed it, and a hurl aimed from where the body was misses by that much.
  if (attractedCollider) thirdLassoBone->setPosition(attractedCollider->node().position());
  glm::vec3 aim = hitPoint - thirdLassoBone->position();
  glm::vec3 heading(aim.x, 0.0f, aim.z);
  if (glm::dot(heading, heading) > 1e-12f)
    tempTransform->setRotation(glm::quatLookAtRH(glm::normalize(heading), kWorldUp));
  throwDirection = unitOrZero(aim);
  if (glm::dot(rotatorTransform->forward(), tempTransform->forward()) >= kReleaseAlignment) release();
}

void Lasso::release() {
  joint->setConnectedBody(nullptr);
  engine::RigidBody* body = attractedRigidbody.get();
  attractedRigidbody.reset();
  engine::Node* hurled = body ? &body->node() : nullptr;
  const glm::vec3 velocity = throwDirection * tuning.throwObjectForce;
  if (enemy) {
    hurled = &enemy->node();
    enemy->SetHeldByLasso(false);
    enemy->AddForce(velocity);
    enemy->SetKilledColor();
    enemy.reset();
  } else if (body) {
    // A prop leaves at the same speed as an enemy, whatever it weighs: a heavy barrel hurled at an
    // enemy must reach it hard enough to knock it down.
    body->node().setLayer(Constants::LayersIds::DYNAMIC_OBJECT_ID);
    body->setCollisionDetection(engine::CollisionDetection::Continuous);
    body->setVelocity(velocity);
  }
  showTrail(false);
  lassoDestroyer->Set(nullptr);
  waitingThrowAttractedObject = false;
  if (attractedCollider) attractedCollider->setTrigger(false);
  attractedCollider.reset();
  phase = LassoPhase::Ready;
  attracted = false;
  OnRotating.raise(false);
  vibrate();
  if (hurled) OnReleased.raise(*hurled, throwDirection);
}

void Lasso::drop() {
  if (!wired()) return;
  if (attractedCollider) attractedCollider->setTrigger(false);
  if (attractedRigidbody) attractedRigidbody->setKinematic(false);
  // A prop let go of without a hurl (a jump, the path's end) is loose again: left on the held layer the
  // loop would pass through it for good, and a player would throw at it in vain.
  if (attractedRigidbody && !enemy) attractedRigidbody->node().setLayer(Constants::LayersIds::DYNAMIC_OBJECT_ID);
  lassoDestroyer->Set(nullptr);
  attractedCollider.reset();
  attractedRigidbody.reset();
  joint->setConnectedBody(nullptr);
  lassoProgressValue = 0.0f;
  waitingThrowAttractedObject = false;
  phase = LassoPhase::Ready;
  attracted = false;
  // A grow of the loop still running would bring it back after the drop.
  engine::tween::killTweensOf(*fourLassoBone);
  fourLassoBone->setLocalScale(glm::vec3(0));
  showTrail(false);
  OnRotating.raise(false);
  OnThrowing.raise(false);
  if (enemy) {
    Enemy* last = enemy.get();
    enemy.reset();
    last->SetHeldByLasso(false);
    last->NoteKillCause({KillCause::Kind::Drop, nullptr, 0.0f});
    last->Kill();
  }
}

void Lasso::scaleLoop(float to, float seconds) {
  // Only the latest change of the loop's size counts: a shrink must not fight a grow still running.
  engine::tween::killTweensOf(*fourLassoBone);
  engine::tween::scale(*fourLassoBone, to, seconds);
}

void Lasso::showTrail(bool shown) {
  if (shown) trailRenderer->clear();
  trailRenderer->emitting = shown;
}

void Lasso::vibrate() {
  if (Settings::VibrationEnabled()) engine().system<engine::Haptics>().play(engine::HapticPreset::LightImpact);
}

}  // namespace Quorral
