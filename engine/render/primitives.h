// Primitives: procedural meshes centred on the origin, smooth normals, counter-clockwise faces.
// Round shapes stand along +Y; the plane lies in XZ facing +Y; the ring is a torus in the XZ plane.
//
//   MeshData ground = planeMesh({40, 40});
//   MeshData body = capsuleMesh(0.3f, 1.8f);        // radius, full height
//   MeshData arm = skinnedCapsuleMesh(0.1f, 0.8f);  // two bones along +Y, for skinning
#pragma once

#include <glm/glm.hpp>

#include "engine/render/mesh_data.h"

namespace engine {

MeshData boxMesh(const glm::vec3& size = glm::vec3(1), bool withTop = true);     // metres per axis; a top drawn otherwise left out
MeshData sphereMesh(float radius = 0.5f, int segments = 24, int rings = 16);      // metres
MeshData capsuleMesh(float radius = 0.5f, float height = 2, int segments = 24);   // full height, metres
MeshData cylinderMesh(float radius = 0.5f, float height = 2, int segments = 24);  // capped, metres
MeshData planeMesh(const glm::vec2& size = glm::vec2(10), int subdivisions = 1);  // X by Z, metres
MeshData ringMesh(float radius = 0.5f, float tube = 0.05f, int segments = 32, int sides = 8);  // metres

// A capsule from y = 0 to y = height skinned to two bones: bone 0 at the base, bone 1 at the middle;
// vertices blend smoothly between them around the middle. Bind poses put the bones at rest there.
MeshData skinnedCapsuleMesh(float radius = 0.15f, float height = 1, int segments = 16);

}  // namespace engine
