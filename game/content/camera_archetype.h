// CameraArchetype: the camera controller's offsets and speeds, read from data/archetypes/camera.json;
// a level may override any field by name in its "camera" section (docs/level-format.md).
//
//   auto tuning = content::loadCameraArchetype(content::dataPath("archetypes/camera.json"), problems);
//   cameraController->Apply(*tuning);
//
// The file gives every field: it is the one source of the camera's tuning.
#pragma once

#include <optional>
#include <string>

#include "engine/data/data.h"
#include "game/camera/camera_controller.h"

namespace Quorral::content {

using CameraArchetype = CameraTuning;

// Reads the tuning fields over `base`: every one, or with `overriding` those present (a level's).
CameraArchetype readCameraArchetype(engine::DataReader& r, CameraArchetype base, bool overriding);
// Reads a parsed archetype file; faults are added to `problems`.
CameraArchetype readCameraArchetype(const engine::DataDocument& doc, engine::Problems& problems);
// Loads and reads a file; nullopt when anything is wrong.
std::optional<CameraArchetype> loadCameraArchetype(const std::string& path, engine::Problems& problems);

}  // namespace Quorral::content
