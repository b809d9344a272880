#include "game/content/camera_archetype.h"

namespace Quorral::content {

namespace {
const char* const FIELDS[] = {"aheadOffset",        "targetOffset",        "throwingOffset", "finishPositionOffset",
                              "aheadRotationSpeed", "targetRotationSpeed", "moveSpeed"};
constexpr float MAX_SPEED = 1000;
}  // namespace

CameraArchetype readCameraArchetype(DataFile& file, const std::string& at, CameraArchetype a,
                                    std::initializer_list<const char*> alsoAllowed) {
  const nlohmann::json* section = file.at(at);
  if (!section) return a;
  if (!section->is_object()) {
    file.fail(at, "expected an object");
    return a;
  }
  for (auto it = section->begin(); it != section->end(); ++it) {
    bool known = false;
    for (const char* f : FIELDS) known = known || it.key() == f;
    for (const char* f : alsoAllowed) known = known || it.key() == f;
    if (!known) file.fail(at + "/" + it.key(), "unknown field");
  }
  a.aheadOffset = file.vec3(at + "/aheadOffset", a.aheadOffset);
  a.targetOffset = file.vec3(at + "/targetOffset", a.targetOffset);
  a.throwingOffset = file.vec3(at + "/throwingOffset", a.throwingOffset);
  a.finishPositionOffset = file.vec3(at + "/finishPositionOffset", a.finishPositionOffset);
  a.aheadRotationSpeed = file.numberIn(at + "/aheadRotationSpeed", 0, MAX_SPEED, a.aheadRotationSpeed);
  a.targetRotationSpeed = file.numberIn(at + "/targetRotationSpeed", 0, MAX_SPEED, a.targetRotationSpeed);
  a.moveSpeed = file.numberIn(at + "/moveSpeed", 0, MAX_SPEED, a.moveSpeed);
  return a;
}

std::optional<CameraArchetype> loadCameraArchetype(const std::string& path, std::string& error) {
  DataFile file = DataFile::load(path);
  CameraArchetype a = readCameraArchetype(file, "", CameraArchetype{});
  if (!file.ok()) {
    error = file.errorText();
    return std::nullopt;
  }
  error.clear();
  return a;
}

}  // namespace Quorral::content
