// Numbers the CPU side and the shaders must agree on, written once: the shader sources get them as
// #defines (shaderDefines()), so a change here reaches both.
#pragma once

#include <string>

namespace engine::render {

inline constexpr int SHADOW_MAP_SIZE = 1024;  // texels per side of the 16-bit shadow map
inline constexpr int MAX_BONES = 48;          // skinning palette; fits the smallest uniform budget of GL ES 3

// Vertex attribute locations: the mesh's per-vertex stream, then the per-instance record (a mat4
// takes four locations, a mat3 three).
namespace attribute {
inline constexpr int POSITION = 0;
inline constexpr int NORMAL = 1;
inline constexpr int BONES = 2;
inline constexpr int WEIGHTS = 3;
inline constexpr int MODEL = 4;          // 4..7
inline constexpr int NORMAL_MATRIX = 8;  // 8..10
inline constexpr int COLOR = 11;
inline constexpr int MATERIAL = 12;
inline constexpr int LAST = MATERIAL;    // the last of the per-instance record
inline constexpr int TINT = 13;          // per vertex: MeshData::colours
}  // namespace attribute

// "#define SHADOW_MAP_SIZE 1024\n..." for every constant above.
std::string shaderDefines();

}  // namespace engine::render
