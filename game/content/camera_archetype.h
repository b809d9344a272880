// CameraArchetype: the camera controller's offsets and speeds, read from data/archetypes/camera.json;
// a level may override any field by name in its "camera" section (docs/level-format.md).
//
//   auto tuning = content::loadCameraArchetype(content::dataPath("archetypes/camera.json"), error);
//   cameraController->Apply(*tuning);
#pragma once

#include <optional>
#include <string>

#include "engine/data/data.h"
#include "game/camera/camera_controller.h"

namespace Quorral::content {

using CameraArchetype = CameraTuning;

// Reads the tuning fields present in `r` over `base`; a missing field keeps base's value.
CameraArchetype readCameraArchetype(engine::DataReader& r, CameraArchetype base);

std::optional<CameraArchetype> loadCameraArchetype(const std::string& path, std::string& error);

}  // namespace Quorral::content
