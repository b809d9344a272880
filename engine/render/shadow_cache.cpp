/*
 * Splits a frame's shadow casters into those a cached depth layer can supply and those to draw
 * again. Each plan() call first updates how long casters and light box have held still, then tests
 * the kept layer against those counts, then fills the output lists. The counts carry over between
 * calls and measure calls, not time, so plan() belongs once in each frame.
 */
#include "engine/render/shadow_cache.h"

#include <cstring>

namespace engine {

std::size_t ShadowCache::KeyHash::operator()(const Key& k) const {
  // FNV-1a over the mesh id and the placement's bytes.
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&h](const void* data, std::size_t size) {
    const auto* b = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) h = (h ^ b[i]) * 1099511628211ull;
  };
  mix(&k.mesh, sizeof k.mesh);
  mix(&k.model, sizeof k.model);
  return static_cast<std::size_t>(h);
}

ShadowCache::Key ShadowCache::keyOf(const DrawItem& item) { return Key{item.mesh->id(), item.model}; }

void ShadowCache::clear() {
  still_.clear();
  layer_.clear();
  hasLayer_ = false;
  boxStill_ = 0;
}

void ShadowCache::plan(const DrawList& list, ShadowPlan& out) {
  out.mode = ShadowPlan::Mode::Direct;
  out.layer.clear();
  out.dynamic.clear();
  if (!list.shadows) {
    clear();
    return;
  }
  boxStill_ = list.lightViewProjection == lastBox_ ? boxStill_ + 1 : 0;
  lastBox_ = list.lightViewProjection;

  // Built afresh so that a caster absent this frame loses its count. Counts are read from the old
  // map, so two identical casters in one frame still add only one.
  std::unordered_map<Key, int, KeyHash> still;
  still.reserve(list.shadowCasters.size());
  for (const DrawItem& item : list.shadowCasters) {
    if (item.boneOffset >= 0) continue;  // bones move without the placement showing it
    Key key = keyOf(item);
    auto before = still_.find(key);
    still.try_emplace(key, before == still_.end() ? 1 : before->second + 1);
  }
  still_ = std::move(still);

  bool valid = hasLayer_ && layerBox_ == list.lightViewProjection;
  // A layer member that moved has a new key, so its old key is missing here and the layer is
  // dropped.
  for (auto it = layer_.begin(); valid && it != layer_.end(); ++it) valid = still_.count(*it) > 0;
  bool settledOutside = false;
  for (const auto& [key, frames] : still_) settledOutside |= frames >= SETTLE_FRAMES && !layer_.count(key);

  if (!valid || settledOutside) {
    hasLayer_ = false;
    layer_.clear();
    // A box new in frame 1 has boxStill_ 0 and passes this test in frame 10, when a caster new in
    // frame 1 also reaches count 10.
    if (boxStill_ + 1 < SETTLE_FRAMES) {
      out.dynamic = list.shadowCasters;
      return;
    }
    for (const auto& [key, frames] : still_)
      if (frames >= SETTLE_FRAMES) layer_.insert(key);
    if (layer_.empty()) {
      out.dynamic = list.shadowCasters;
      return;
    }
    hasLayer_ = true;
    layerBox_ = list.lightViewProjection;
    out.mode = ShadowPlan::Mode::Rebuild;
  } else {
    out.mode = ShadowPlan::Mode::Cached;
  }
  // The layer's set decides, not this frame's count: one copy of identical casters is as good as many.
  std::unordered_set<Key, KeyHash> drawn;
  for (const DrawItem& item : list.shadowCasters) {
    Key key = keyOf(item);
    if (item.boneOffset >= 0 || !layer_.count(key)) out.dynamic.push_back(item);
    else if (out.mode == ShadowPlan::Mode::Rebuild && drawn.insert(key).second) out.layer.push_back(item);
  }
}

}  // namespace engine
