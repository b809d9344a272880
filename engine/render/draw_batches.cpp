/*
 * Turns a list of draw items into instanced draws by filling two arrays: one instance record per
 * item, and batches that each claim a consecutive run of those records. The two orders differ in
 * whether items may move to join their mesh. Batches point into the input list.
 */
#include "engine/render/draw_batches.h"

#include <unordered_map>

namespace engine {

namespace {

DrawInstance instanceOf(const DrawItem& item) {
  DrawInstance d;
  d.color = item.color;
  d.material = {item.smoothness, item.emission};
  if (item.boneOffset < 0) {
    d.model = item.model;
    // The inverse transpose keeps normals perpendicular to the surface when the model matrix
    // scales unevenly.
    d.normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.model)));
  }
  return d;
}

bool skinned(const DrawItem& item) { return item.boneOffset >= 0; }

}  // namespace

void packBatches(const std::vector<DrawItem>& items, BatchOrder order, DrawBatches& out) {
  out.batches.clear();
  out.instances.clear();
  if (order == BatchOrder::Kept) {
    for (const DrawItem& item : items) {
      DrawBatch* last = out.batches.empty() ? nullptr : &out.batches.back();
      if (last && !skinned(item) && !skinned(*last->item) && last->item->mesh == item.mesh) ++last->count;
      else out.batches.push_back({&item, static_cast<int>(out.instances.size()), 1});
      out.instances.push_back(instanceOf(item));
    }
    return;
  }
  // Two sweeps: count each mesh's members and place its batch at its first item, then fill the slots.
  std::unordered_map<const Mesh*, std::size_t> batchOfMesh;
  std::vector<std::size_t> batchOfItem(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    const DrawItem& item = items[i];
    if (!skinned(item)) {
      // try_emplace leaves an existing entry alone, so a repeated mesh finds the index of its
      // first batch.
      auto [it, fresh] = batchOfMesh.try_emplace(item.mesh, out.batches.size());
      batchOfItem[i] = it->second;
      if (!fresh) {
        ++out.batches[it->second].count;
        continue;
      }
    } else {
      batchOfItem[i] = out.batches.size();
    }
    out.batches.push_back({&item, 0, 1});
  }
  int next = 0;
  for (DrawBatch& b : out.batches) {
    b.first = next;
    next += b.count;
    // Zeroed to serve as the fill cursor below: meshes A, B, A give A 2 records from 0 and B 1
    // from 2.
    b.count = 0;
  }
  out.instances.resize(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    DrawBatch& b = out.batches[batchOfItem[i]];
    out.instances[static_cast<std::size_t>(b.first + b.count++)] = instanceOf(items[i]);
  }
}

}  // namespace engine
