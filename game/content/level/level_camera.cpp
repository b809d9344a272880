// The camera: the camera archetype with the level's overrides, and where the view stands and looks
// until the camera follows the character. The game scene builds it (buildLevelView); the level itself
// holds no camera.
#include "engine/data/data.h"
#include "game/content/level/archetype_shelf.h"
#include "game/content/level/level_kinds.h"
#include "game/content/level/level_reading.h"

namespace Quorral::content {

namespace {

void read(LevelReading& reading, engine::DataReader& r) {
  CameraDescription& c = reading.level.camera;
  c.position = r.vec3("position", c.position, POSITION_RANGE);
  c.lookAt = r.vec3("lookAt", c.lookAt, POSITION_RANGE);
  c.fieldOfView = r.number("fieldOfView", c.fieldOfView, {10, 120});
  c.tuning = readCameraArchetype(r, reading.archetype<CameraArchetype>(r, c.archetype), true);
  if (glm::length(c.lookAt - c.position) < 0.01f) r.fail("lookAt", "the camera cannot look at its own position");
}

}  // namespace

const LevelKind CAMERA_KIND{.section = "camera", .list = false, .read = read};

}  // namespace Quorral::content
