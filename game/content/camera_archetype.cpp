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
