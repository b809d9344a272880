// Scenery: the static and loose pieces that levels and the sandbox are made of.
#pragma once

#include <glm/glm.hpp>
#include <string>

#include "engine/core/node.h"

namespace Quorral::content {

// The main camera of a scene, at cameraAt looking at lookAt.
engine::Node* addCamera(engine::Scene& scene, const glm::vec3& cameraAt, const glm::vec3& lookAt);
// The camera and the light of an outdoor scene that is not a level (sun with shadows, sky, ambient, fog).
engine::Node* addCameraAndLight(engine::Scene& scene, const glm::vec3& cameraAt, const glm::vec3& lookAt);

// A static box of ground or wall, drawn and solid, on the default layer.
// Each piece hangs under `parent` (a level's root), or at the top of the scene when it is null.
engine::Node* addStaticBox(engine::Scene& scene, const std::string& name, const glm::vec3& centre, const glm::vec3& size,
                           const glm::vec4& colour, engine::Node* parent = nullptr);

enum class PropKind { Crate, Barrel };
// A loose prop the lasso can catch and hurl: a rigid body on the props' layer with a DynamicObject.
engine::Node* addProp(engine::Scene& scene, const std::string& name, PropKind kind, const glm::vec3& at,
                      engine::Node* parent = nullptr);

// A trigger box that kills enemies entering it and removes whatever enters.
engine::Node* addDestroyer(engine::Scene& scene, const std::string& name, const glm::vec3& centre, const glm::vec3& size,
                           engine::Node* parent = nullptr);

}  // namespace Quorral::content
