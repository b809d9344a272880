// DrawList: everything one frame draws, gathered from the scene on the CPU with no GL: the camera,
// the light and environment, opaque items sorted front to back (by the far side of their bounds, so
// wide surfaces come after what stands on them), shadow casters, camera-facing quads of
// trails and particles sorted back to front, and the overlay's debug lines. Items outside the view (or
// the shadow box) are culled by their bounding spheres. Pointers are valid until the scene next changes.
// One DrawList is meant to be refilled every frame: its lists keep their capacity.
#pragma once

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/render/debug_draw.h"
#include "engine/render/mesh.h"

namespace engine {

class Engine;

// How an item takes shadows: never (nothing casts near it), everywhere, or only where a caster's
// reach volume marks the screen (an item the view shows large: the ground).
enum class ShadowLookup : std::uint8_t { None, Always, Marked };

struct DrawItem {
  const Mesh* mesh = nullptr;
  glm::mat4 model{1};  // local to world; identity for skinned items (bones carry the placement)
  glm::vec4 color{1};
  float smoothness = 0;
  float emission = 0;
  float depth = 0;       // metres in front of the camera of the bounds' centre, for sorting
  float radius = 0;      // metres, of the world bounds (skinned: around all of its bones' parts)
  glm::vec3 center{0};   // of the world bounds
  float low = 0, high = 0;  // the world bounds' lowest and highest height
  int boneOffset = -1;   // first matrix in DrawList::bones; -1 unskinned
  int boneCount = 0;
  ShadowLookup shadow = ShadowLookup::Always;
};

// Where a caster's shadow can fall: every point of its box followed down the light to a little under
// its foot. The box's eight world corners (corner i has bit 0, 1, 2 set for the high side of its own x,
// y, z) and where each of them ends.
struct ShadowReach {
  std::array<glm::vec3, 8> corners, ends;
};

struct QuadVertex {  // trails and particles, already in world space
  glm::vec3 position;
  glm::vec2 uv;        // particles: -1..1 across the disc; trails: u along, v across 0..1
  glm::vec4 color;
};

struct DrawList {
  glm::ivec2 screen{0};
  glm::mat4 view{1}, projection{1};
  glm::vec3 cameraPosition{0};
  float farClip = 100;

  bool hasLight = false;
  glm::vec3 lightDirection{0, -1, 0};  // travelling direction of the light
  glm::vec3 lightColor{1};             // colour x intensity
  bool shadows = false;
  float shadowStrength = 0;
  glm::mat4 lightViewProjection{1};    // world to the shadow map's clip space
  // Where the casters reach on the shadow map (its texture space, 0..1): their bounds across the map
  // (u, v min and max) and the depth nearest the light; the lit pass skips the map outside them.
  glm::vec4 casterRect{0};
  float casterNearest = 1;
  std::vector<ShadowReach> shadowReach;  // one a caster

  glm::vec3 skyTop{0}, skyHorizon{0}, skyBottom{0}, ambientSky{0}, ambientGround{0}, fogColor{0};
  float fogStart = 0, fogEnd = 1;
  // Where the sky can show, in normalised device coordinates: a convex polygon (empty, or the
  // screen's corners when it can show anywhere).
  std::vector<glm::vec2> skyPolygon;

  std::vector<DrawItem> opaque;         // front to back by depth + radius
  std::vector<DrawItem> transparent;    // back to front
  std::vector<DrawItem> shadowCasters;
  std::vector<glm::mat4> bones;         // skinning palettes of the skinned items, back to back
  std::vector<QuadVertex> blended;      // trails and alpha particles, triangles, back to front
  std::vector<QuadVertex> additive;     // glowing particles, triangles
  std::vector<DebugLine> lines;         // only while the overlay is on

  // Working space of buildDrawList, kept here so that its capacity lasts too.
  struct Scratch {
    struct Quad {
      float depth;
      std::array<QuadVertex, 4> corners;
    };
    std::vector<Quad> sorted;  // blended quads before they are sorted back to front
    std::vector<glm::vec3> points;
    std::vector<float> ages;
    std::vector<std::array<QuadVertex, 2>> edges;
    std::vector<glm::mat4> palette;
    struct Reach {
      glm::vec4 across;  // the reach across the light's view: x, y min and max
      float low, high;   // its lowest and highest height
      std::vector<glm::vec2> outline;  // across the light's view: the caster's box seen along the light
    };
    std::vector<Reach> reaches;  // one a caster; kept beyond reachCount for their storage
    std::size_t reachCount = 0;
    std::vector<glm::vec2> hullScratch;
  } scratch;

  void clear();  // empties every list, keeping its capacity
};

// The part of the screen (normalised device coordinates, -1..1) that looks at directions at most
// `belowHorizon` degrees under the horizon: a convex polygon, clockwise or not, empty when the view
// sees none. Directions are taken as seen across the view's middle, which holds for a view as narrow
// as a phone's.
std::vector<glm::vec2> skyPolygon(const glm::mat4& viewProjection, const glm::vec3& cameraPosition, const glm::vec3& forward,
                                  float belowHorizon);

// Fills `out` for the engine's scene as seen from its main camera; false when there is no camera.
// Without `shadows` no light casts any, whatever its own setting.
bool buildDrawList(Engine& engine, DrawList& out, bool shadows = true);

}  // namespace engine
