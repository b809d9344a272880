// ShadowCache: decides, on the CPU with no GL, which shadow casters can come from a cached depth
// layer instead of being drawn again. Casters that have held still for a while (same mesh, same world
// placement) under an unchanged light box are drawn once into the layer; each frame copies the layer
// and draws only the rest. Anything in the layer that moves or goes, or a moving light box, drops it.
//
//   ShadowPlan plan;
//   cache.plan(list, plan);   // then: Direct, or rebuild the layer from plan.layer, copy, draw plan.dynamic
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/render/draw_list.h"

namespace engine {

struct ShadowPlan {
  enum class Mode {
    Direct,   // clear the map and draw every caster
    Cached,   // copy the layer into the map, then draw `dynamic`
    Rebuild,  // draw `layer` into the layer first, then as Cached
  };
  Mode mode = Mode::Direct;
  std::vector<DrawItem> layer;    // Rebuild only: the casters the layer holds
  std::vector<DrawItem> dynamic;  // drawn over the copied layer (Direct: every caster)
};

class ShadowCache {
public:
  static constexpr int SETTLE_FRAMES = 10;  // frames a caster and the light box hold still before caching

  void plan(const DrawList& list, ShadowPlan& out);
  void clear();  // forget the layer, e.g. when the GL layer is lost

private:
  struct Key {
    std::uint64_t mesh;  // Mesh::id(): an address could be reused by a later mesh
    glm::mat4 model;
    bool operator==(const Key& o) const { return mesh == o.mesh && model == o.model; }
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };
  static Key keyOf(const DrawItem& item);

  std::unordered_map<Key, int, KeyHash> still_;  // caster -> frames it has been seen unchanged
  std::unordered_set<Key, KeyHash> layer_;       // what the cached layer holds
  bool hasLayer_ = false;
  glm::mat4 layerBox_{0}, lastBox_{0};
  int boxStill_ = 0;
};

}  // namespace engine
