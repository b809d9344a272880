#include "game/camera/camera_controller.h"

#include <algorithm>

#include "engine/render/camera.h"
#include "engine/tween/tween.h"

namespace Quorral {

namespace {

constexpr glm::vec3 WORLD_UP{0, 1, 0};
constexpr float STILL_METRES = 0.002f;  // a character that moved less in a frame stands still
constexpr float FIGURE_HEIGHT = 1.8f;   // metres: where a target's head is, above its feet

// The horizontal heading from `from` toward `to`; `fallback` when they stand on one vertical line.
glm::vec3 heading(const glm::vec3& from, const glm::vec3& to, const glm::vec3& fallback) {
  glm::vec3 d(to.x - from.x, 0, to.z - from.z);
  if (glm::dot(d, d) < 1e-8f) d = glm::vec3(fallback.x, 0, fallback.z);
  if (glm::dot(d, d) < 1e-8f) return glm::vec3(0, 0, -1);
  return glm::normalize(d);
}

// Looking at a point straight above or below would leave lookAt without a sideways axis.
void lookAtSafely(engine::Node& node, const glm::vec3& point) {
  glm::vec3 d = point - node.position();
  if (glm::dot(d, d) < 1e-8f) return;
  d = glm::normalize(d);
  if (std::abs(d.y) > 0.9999f) return;
  node.lookAt(point, WORLD_UP);
}

float rate(float speed, float seconds) { return std::clamp(seconds * speed, 0.0f, 1.0f); }

// Normalised interpolation along the shorter way round.
glm::quat nlerp(const glm::quat& from, glm::quat to, float t) {
  if (glm::dot(from, to) < 0) to = -to;
  return glm::normalize(from * (1 - t) + to * t);
}

}  // namespace

std::optional<glm::vec3> framingCentre(const EnemyList& enemies) {
  std::optional<glm::vec3> lo, hi;
  for (auto& e : enemies) {
    if (!e) continue;
    const glm::vec3 p = e->node().position();
    lo = lo ? glm::min(*lo, p) : p;
    hi = hi ? glm::max(*hi, p) : p;
  }
  if (!lo) return std::nullopt;
  return (*lo + *hi) * 0.5f;
}

void CameraController::Setup(Character* c) {
  character = c;
  if (!c) return;
  node().setPositionAndRotation(c->node().position(), c->node().rotation());
  // The node faces along the character, whose forward is local -Z: the offset's z runs along the
  // heading as in every mode, so the camera starts behind the character, not in front of it (from
  // there its first glide would swing the view half round, rolling it on the way).
  const glm::vec3 start(targetOffset.x, targetOffset.y, -targetOffset.z);
  if (camera) camera->node().setLocalPosition(start);
  if (tempCameraTransform) {
    tempCameraTransform->setLocalPosition(start);
    if (c->TargetForCamera()) lookAtSafely(*tempCameraTransform, c->TargetForCamera()->position());
    if (camera) camera->node().setRotation(tempCameraTransform->rotation());
  }
  throwing = false;
  holding = false;
  characterWas.reset();
  targetingType = TargetingType::Ahead;
  targetTransform = c->TargetForCamera();
}

void CameraController::LookAhead() {
  targetingType = TargetingType::Ahead;
  targetTransform = character ? character->TargetForCamera() : nullptr;
}

void CameraController::LookTarget(engine::Node* target, std::shared_ptr<EnemyList> targets) {
  targetTransform = target;
  targetsEnemies = targets ? std::move(targets) : std::make_shared<EnemyList>();
  targetingType = TargetingType::Target;
}

glm::vec3 CameraController::finishPosition() const {
  const engine::Node& c = character->node();
  return c.position() + c.right() * finishPositionOffset.x + c.up() * finishPositionOffset.y +
         c.forward() * finishPositionOffset.z;
}

void CameraController::Finish() {
  targetTransform = &node();
  if (character && camera) {
    camera->node().setPosition(finishPosition());
    lookAtSafely(camera->node(), character->node().position() + WORLD_UP);
  }
  targetingType = TargetingType::Finish;
}

glm::vec3 CameraController::framedPosition(const glm::vec3& lookTarget, const glm::vec3& offset) const {
  const glm::vec3 c = character->node().position();
  const glm::vec3 h = heading(glm::vec3(c.x, lookTarget.y, c.z), lookTarget, character->node().forward());
  const glm::vec3 right = camera ? camera->node().right() : glm::vec3(1, 0, 0);
  return c + right * offset.x + WORLD_UP * offset.y + h * offset.z;
}

bool CameraController::placeOnTargetsCentre() {
  if (!targetTransform || !targetsEnemies) return false;
  auto centre = framingCentre(*targetsEnemies);
  if (!centre) return false;
  targetTransform->setPosition(*centre);
  return true;
}

std::optional<float> CameraController::aimScratch() {
  if (!character || !camera || !tempCameraTransform) return std::nullopt;
  engine::Node& scratch = *tempCameraTransform;
  switch (targetingType) {
    case TargetingType::Throwing: return std::nullopt;
    case TargetingType::Target:
      // With nobody left to frame, follow the path until the list fills again.
      if (placeOnTargetsCentre()) {
        scratch.setPosition(framedPosition(targetTransform->position(), throwing ? throwingOffset : targetOffset));
        lookAtSafely(scratch, targetTransform->position());
        return targetRotationSpeed;
      }
      [[fallthrough]];
    case TargetingType::Ahead: {
      engine::Node* look = character->TargetForCamera();
      const glm::vec3 at = look ? look->position() : character->node().position();
      scratch.setPosition(framedPosition(at, aheadOffset));
      lookAtSafely(scratch, at);
      return aheadRotationSpeed;
    }
    case TargetingType::Finish:
      scratch.setPosition(finishPosition());
      lookAtSafely(scratch, character->node().position() + WORLD_UP);
      return targetRotationSpeed;
  }
  return std::nullopt;
}

bool CameraController::holds() {
  const glm::vec3 at = character ? character->node().position() : glm::vec3(0);
  const bool still = characterWas && glm::distance(*characterWas, at) < STILL_METRES;
  characterWas = at;
  if (!holdWhileStill || !still || targetingType != TargetingType::Target || !camera || !targetsEnemies) return false;
  // A swinging body is being aimed: the picture keeps still under the aim even if a target walks off.
  if (throwing) return true;
  const glm::vec2 screen = camera->screenSize();
  const glm::vec2 lo = screen * holdMargin, hi = screen * (1 - holdMargin);
  bool any = false;
  for (auto& e : *targetsEnemies) {
    if (!e || e->Killed()) continue;
    any = true;
    // The figure's feet and head both in the frame.
    for (const glm::vec3& p : {e->node().position(), e->node().position() + WORLD_UP * FIGURE_HEIGHT}) {
      const glm::vec3 s = camera->worldToScreenPoint(p);
      if (s.z <= 0 || s.x < lo.x || s.y < lo.y || s.x > hi.x || s.y > hi.y) return false;
    }
  }
  return any;
}

void CameraController::update() {
  if (!active) return;
  const std::optional<float> turnRate = aimScratch();
  holding = holds();
  if (!turnRate || holding) return;
  // Real frame time: slow motion must not slow the camera.
  const float dt = time().unscaledDeltaTime;
  engine::Node& cam = camera->node();
  cam.setPosition(glm::mix(cam.position(), tempCameraTransform->position(), rate(moveSpeed, dt)));
  cam.setRotation(nlerp(cam.rotation(), tempCameraTransform->rotation(), rate(*turnRate, dt)));
}

void CameraController::Settle() {
  if (!aimScratch()) return;
  camera->node().setPositionAndRotation(tempCameraTransform->position(), tempCameraTransform->rotation());
}

void CameraController::Shake() { startRoutine(StartShake()); }

void CameraController::Apply(const CameraTuning& t) {
  aheadOffset = t.aheadOffset;
  targetOffset = t.targetOffset;
  throwingOffset = t.throwingOffset;
  finishPositionOffset = t.finishPositionOffset;
  aheadRotationSpeed = t.aheadRotationSpeed;
  targetRotationSpeed = t.targetRotationSpeed;
  moveSpeed = t.moveSpeed;
  holdWhileStill = t.holdWhileStill;
  holdMargin = t.holdMargin;
  lossShake = t.lossShake;
  if (camera) camera->narrowestAspect = t.narrowestAspect;
}

engine::Routine CameraController::StartShake() {
  const CameraTuning::LossShake s = lossShake;
  co_await engine::waitSeconds(s.delay);
  if (!character || !camera || !tempCameraTransform) co_return;
  lookAtSafely(*tempCameraTransform, character->node().position());
  engine::Node& cam = camera->node();
  engine::tween::move(cam, cam.position() + tempCameraTransform->forward() * s.push, s.pushSeconds);
  engine::tween::shakeRotation(cam, s.seconds, s.degrees, s.vibrato, s.randomness, true);
}

}  // namespace Quorral
