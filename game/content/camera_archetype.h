// CameraArchetype: the camera controller's offsets and speeds, read from data/archetypes/camera.json;
// a level may override any field by name under its "camera" section (docs/level-format.md).
//
//   auto tuning = content::loadCameraArchetype(content::dataPath("archetypes/camera.json"), error);
//   CameraController* cc = content::buildCameraController(scene, *tuning);
#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <string>

#include "engine/core/scene.h"
#include "engine/data/data.h"

namespace Quorral {
class CameraController;
}

namespace Quorral::content {

struct CameraArchetype {
  glm::vec3 aheadOffset{0, 5.5f, -7.5f};         // x camera right, y up, z along the heading (behind: negative)
  glm::vec3 targetOffset{0, 7.5f, -9.0f};        // at an encounter
  glm::vec3 throwingOffset{0, 9.0f, -11.0f};     // at an encounter while a body swings
  glm::vec3 finishPositionOffset{0, 2.2f, 5.5f}; // x character right, y up, z forward (in front: positive)
  float aheadRotationSpeed = 4;                  // per second
  float targetRotationSpeed = 3;                 // per second
  float moveSpeed = 3;                           // per second
  float fieldOfView = 62;                        // degrees, vertical
};

// Reads the fields over `a`; a missing field keeps a's value (a level's "camera" section overrides
// the archetype this way). The caller finishes the reader, so a section may hold fields of its own.
void readCameraArchetypeFields(engine::DataReader& reader, CameraArchetype& a);

std::optional<CameraArchetype> loadCameraArchetype(const std::string& path, std::string& error);

// The scene's camera rig: a controller node holding the main camera and the scratch node.
CameraController* buildCameraController(engine::Scene& scene, const CameraArchetype& tuning);

}  // namespace Quorral::content
