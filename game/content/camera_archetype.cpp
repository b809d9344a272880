#include "game/content/camera_archetype.h"

namespace Quorral::content {

namespace {
constexpr engine::Range OFFSET{-100, 100};  // metres
constexpr engine::Range SPEED{0, 1000};     // per second
}  // namespace

CameraArchetype readCameraArchetype(engine::DataReader& r, CameraArchetype a) {
  a.aheadOffset = r.vec3("aheadOffset", a.aheadOffset, OFFSET);
  a.targetOffset = r.vec3("targetOffset", a.targetOffset, OFFSET);
  a.throwingOffset = r.vec3("throwingOffset", a.throwingOffset, OFFSET);
  a.finishPositionOffset = r.vec3("finishPositionOffset", a.finishPositionOffset, OFFSET);
  a.aheadRotationSpeed = r.number("aheadRotationSpeed", a.aheadRotationSpeed, SPEED);
  a.targetRotationSpeed = r.number("targetRotationSpeed", a.targetRotationSpeed, SPEED);
  a.moveSpeed = r.number("moveSpeed", a.moveSpeed, SPEED);
  a.holdWhileStill = r.boolean("holdWhileStill", a.holdWhileStill);
  a.holdMargin = r.number("holdMargin", a.holdMargin, {0, 0.45});
  a.narrowestAspect = r.number("narrowestAspect", a.narrowestAspect, {0, 4});
  r.child("lossShake", [&](engine::DataReader& s) {
    CameraTuning::LossShake& l = a.lossShake;
    l.delay = s.number("delay", l.delay, {0, 5});
    l.push = s.number("push", l.push, OFFSET);
    l.pushSeconds = s.number("pushSeconds", l.pushSeconds, {0, 10});
    l.seconds = s.number("seconds", l.seconds, {0, 10});
    l.degrees = s.number("degrees", l.degrees, {0, 90});
    l.vibrato = s.integer("vibrato", l.vibrato, {0, 100});
    l.randomness = s.number("randomness", l.randomness, {0, 180});
  });
  return a;
}

std::optional<CameraArchetype> loadCameraArchetype(const std::string& path, std::string& error) {
  engine::Problems problems;
  CameraArchetype a;
  if (auto doc = engine::loadDataFile(path, problems)) {
    engine::DataReader r(*doc, problems);
    a = readCameraArchetype(r, a);
    r.finish();
  }
  error = problems.text();
  if (problems.any()) return std::nullopt;
  return a;
}

}  // namespace Quorral::content
