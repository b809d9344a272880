// CameraArchetype: the camera controller's offsets and speeds, read from data/archetypes/camera.json;
// a level may override any field by name under its "camera" section (docs/level-format.md).
//
//   auto tuning = content::loadCameraArchetype(content::dataPath("archetypes/camera.json"), error);
//   cameraController->Apply(*tuning);
#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <string>

#include "game/camera/camera_controller.h"
#include "game/content/data_file.h"

namespace Quorral::content {

using CameraArchetype = CameraTuning;

// Reads the fields found under `at` (a JSON pointer, "" for the file's root) over `base`; a missing
// field keeps base's value. Unknown fields other than those in `alsoAllowed` are errors.
CameraArchetype readCameraArchetype(DataFile& file, const std::string& at, CameraArchetype base,
                                    std::initializer_list<const char*> alsoAllowed = {});

std::optional<CameraArchetype> loadCameraArchetype(const std::string& path, std::string& error);

}  // namespace Quorral::content
