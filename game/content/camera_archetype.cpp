#include "game/content/camera_archetype.h"

namespace Quorral::content {

namespace {
constexpr engine::Range OFFSET{-100, 100};  // metres
constexpr engine::Range SPEED{0, 1000};     // per second
}  // namespace

CameraArchetype readCameraArchetype(engine::DataReader& r, CameraArchetype a, bool overriding) {
  auto given = [overriding](auto v) { return overriding ? std::optional(v) : std::nullopt; };
  a.aheadOffset = r.vec3("aheadOffset", given(a.aheadOffset), OFFSET);
  a.targetOffset = r.vec3("targetOffset", given(a.targetOffset), OFFSET);
  a.throwingOffset = r.vec3("throwingOffset", given(a.throwingOffset), OFFSET);
  a.finishPositionOffset = r.vec3("finishPositionOffset", given(a.finishPositionOffset), OFFSET);
  a.aheadRotationSpeed = r.number("aheadRotationSpeed", given(a.aheadRotationSpeed), SPEED);
  a.targetRotationSpeed = r.number("targetRotationSpeed", given(a.targetRotationSpeed), SPEED);
  a.moveSpeed = r.number("moveSpeed", given(a.moveSpeed), SPEED);
  a.holdWhileStill = r.boolean("holdWhileStill", given(a.holdWhileStill));
  a.holdMargin = r.number("holdMargin", given(a.holdMargin), {0, 0.45});
  a.narrowestAspect = r.number("narrowestAspect", given(a.narrowestAspect), {0, 4});
  r.child("lossShake", [&](engine::DataReader& s) {
    CameraTuning::LossShake& l = a.lossShake;
    l.delay = s.number("delay", given(l.delay), {0, 5});
    l.push = s.number("push", given(l.push), OFFSET);
    l.pushSeconds = s.number("pushSeconds", given(l.pushSeconds), {0, 10});
    l.seconds = s.number("seconds", given(l.seconds), {0, 10});
    l.degrees = s.number("degrees", given(l.degrees), {0, 90});
    l.vibrato = s.integer("vibrato", given(l.vibrato), {0, 100});
    l.randomness = s.number("randomness", given(l.randomness), {0, 180});
  }, !overriding);
  return a;
}

CameraArchetype readCameraArchetype(const engine::DataDocument& doc, engine::Problems& problems) {
  return engine::readDocument(doc, problems,
                              [](engine::DataReader& r) { return readCameraArchetype(r, CameraArchetype{}, false); });
}

std::optional<CameraArchetype> loadCameraArchetype(const std::string& path, engine::Problems& problems) {
  return engine::readDataFile<CameraArchetype>(
      path, problems, [](const engine::DataDocument& doc, engine::Problems& p) { return readCameraArchetype(doc, p); });
}

}  // namespace Quorral::content
