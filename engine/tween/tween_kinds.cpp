/*
 * Reads a tween's start values and writes its target for a given eased progress. beginTween must
 * run before applyTween, which relies on the start and end values held in the record. Neither
 * checks that the target is still alive, so the caller must do so first. Sequence records pass
 * through untouched, since they have no value of their own.
 */
#include "engine/tween/tween_kinds.h"

#include <cmath>

#include "engine/core/node.h"
#include "engine/tween/curves.h"

namespace engine {

namespace {

constexpr glm::vec3 kUp(0, 1, 0);

// Exact at the end, so that a finished tween leaves its target precisely on the end value.
template <class T>
T lerp(const T& a, const T& b, float e) {
  // With rounding, a + (b - a) can miss b slightly. An e above 1, as back and elastic eases give,
  // carries the result past b.
  return e == 1.0f ? b : a + (b - a) * e;
}

glm::vec4 pack(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
glm::quat unpack(const glm::vec4& v) { return {v.w, v.x, v.y, v.z}; }

// The rotation that turns `from` about the vertical axis until its forward faces `point` seen from `at`.
glm::quat yawToward(const glm::quat& from, const glm::vec3& at, const glm::vec3& point) {
  glm::vec3 want = point - at;
  want.y = 0;
  // The point is straight above or below, so it gives no heading, and normalizing would divide by
  // almost zero.
  if (glm::dot(want, want) < 1e-10f) return from;
  want = glm::normalize(want);
  glm::vec3 facing = from * glm::vec3(0, 0, -1);
  facing.y = 0;
  if (glm::dot(facing, facing) < 1e-10f) return glm::quatLookAtRH(want, kUp);  // facing straight up or down
  facing = glm::normalize(facing);
  // The signed angle picks the shorter way round: facing -z with the point toward +x, cross.y is
  // -1 and the dot is 0, a turn of -90 degrees.
  const float angle = std::atan2(glm::cross(facing, want).y, glm::dot(facing, want));
  // Multiplying on the left turns about the vertical axis rather than the node's own, so its tilt
  // is kept.
  return glm::angleAxis(angle, kUp) * from;
}

}  // namespace

void beginTween(TweenRecord& r) {
  Node* n = r.node;
  switch (r.kind) {
    case TweenKind::Move:
    case TweenKind::Jump: r.from = glm::vec4(n->position(), 0); break;
    case TweenKind::LocalMove: r.from = glm::vec4(n->localPosition(), 0); break;
    case TweenKind::MoveAxis: r.from.x = n->position()[r.axis]; break;
    case TweenKind::Rotate: r.qFrom = n->rotation(); break;
    case TweenKind::LookAt:
      r.qFrom = n->rotation();
      r.qTo = yawToward(r.qFrom, n->position(), r.amount);
      break;
    case TweenKind::Scale:
    case TweenKind::PunchScale: r.from = glm::vec4(n->localScale(), 0); break;
    case TweenKind::ShakeRotation: r.qFrom = n->localRotation(); break;
    case TweenKind::Value:
    case TweenKind::ValueQuat: r.from = r.get(); break;
    case TweenKind::Sequence: break;
  }
}

void applyTween(TweenRecord& r, float e) {
  Node* n = r.node;
  switch (r.kind) {
    case TweenKind::Move: n->setPosition(lerp(glm::vec3(r.from), glm::vec3(r.to), e)); break;
    case TweenKind::LocalMove: n->setLocalPosition(lerp(glm::vec3(r.from), glm::vec3(r.to), e)); break;
    case TweenKind::MoveAxis: {
      // Read afresh at each step, so that whatever else moves the node along the other two axes is
      // not undone.
      glm::vec3 p = n->position();
      p[r.axis] = lerp(r.from.x, r.to.x, e);
      n->setPosition(p);
      break;
    }
    case TweenKind::Jump:
      // hopLift clamps e but lerp doesn't: an ease that overshoots carries the node past the end
      // with no lift.
      n->setPosition(lerp(glm::vec3(r.from), glm::vec3(r.to), e) + kUp * (r.power * curves::hopLift(e, r.count)));
      break;
    case TweenKind::Rotate:
    case TweenKind::LookAt: n->setRotation(e == 1.0f ? r.qTo : glm::slerp(r.qFrom, r.qTo, e)); break;
    case TweenKind::Scale: n->setLocalScale(lerp(glm::vec3(r.from), glm::vec3(r.to), e)); break;
    case TweenKind::PunchScale: {
      // A swing back larger than the scale itself stops at nothing: past it the object would show mirrored.
      const glm::vec3 from(r.from);
      const glm::vec3 punched = from + r.amount * curves::punchWave(e, r.count, r.elasticity);
      // Chosen per axis by the sign of the start scale: a start of 1 punched to -0.5 becomes 0,
      // while a negative start stays at or below 0.
      n->setLocalScale(glm::mix(glm::min(punched, glm::vec3(0)), glm::max(punched, glm::vec3(0)),
                                glm::vec3(glm::greaterThanEqual(from, glm::vec3(0)))));
      break;
    }
    case TweenKind::ShakeRotation: {
      const glm::vec3 degrees = r.amount * curves::shakeOffset(e, r.count, r.randomness, r.fadeOut, r.seed);
      // Multiplying on the right shakes about the node's own axes. The offset is built from qFrom
      // each time, so steps don't add up and a zero offset restores the start rotation.
      n->setLocalRotation(r.qFrom * glm::quat(glm::radians(degrees)));
      break;
    }
    case TweenKind::Value: r.set(lerp(r.from, r.to, e)); break;
    case TweenKind::ValueQuat: r.set(pack(glm::slerp(unpack(r.from), unpack(r.to), e))); break;
    case TweenKind::Sequence: break;
  }
}

}  // namespace engine
