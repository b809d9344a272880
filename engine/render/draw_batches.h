// DrawBatches: a draw list's mesh items packed into instanced draws, on the CPU with no GL. Unskinned
// items that share a mesh become one draw with a per-instance record (placement, normal matrix,
// colour, material); a skinned item is always a draw of its own, since its bones are uniforms.
//
//   DrawBatches opaque;
//   packBatches(list.opaque, BatchOrder::Grouped, opaque);   // one draw per mesh, nearest first
//   for (const DrawBatch& b : opaque.batches) ...            // instances[b.first .. b.first + b.count)
#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <vector>

#include "engine/render/draw_list.h"

namespace engine {

struct DrawInstance {  // laid out as the lit and shadow programs read their instance attributes
  glm::mat4 model{1};
  glm::mat3 normalMatrix{1};
  glm::vec4 color{1};
  glm::vec2 material{0};  // smoothness, emission
};

struct DrawBatch {
  const DrawItem* item = nullptr;  // the first member: its mesh, and its bones when skinned
  int first = 0;                   // into DrawBatches::instances
  int count = 0;
};

struct DrawBatches {
  std::vector<DrawBatch> batches;
  std::vector<DrawInstance> instances;
};

enum class BatchOrder {
  Grouped,  // items of a mesh gather in one draw, placed where its first item was (opaque, shadows)
  Kept,     // only neighbours share a draw, so the items' order holds (blended, back to front)
};

// Replaces `out` with `items` as batches; `items` must outlive it.
void packBatches(const std::vector<DrawItem>& items, BatchOrder order, DrawBatches& out);

// A software rasteriser starts filling pixels only when the work queued so far is handed over (a
// flush); handed over in pieces of about `budget` triangles, its threads fill the first pieces while
// the rest is still being set up. A budget of 0 hands nothing over early: on a GPU, a tiler above all,
// a flush in mid-pass only costs.
//
//   handOff.cut(trianglesPerInstance, batch.first, batch.count, [&](int first, int n, bool handOver) {
//     draw instances [first, first + n); if (handOver) glFlush();
//   });
class HandOff {
public:
  using Piece = std::function<void(int first, int count, bool handOver)>;

  explicit HandOff(long budget = 0) : budget_(budget) {}
  long budget() const { return budget_; }
  // Cuts instances [first, first + count) where the queued triangles reach the budget; an instance
  // is never cut, so a piece may pass the budget by less than one instance.
  void cut(long perInstance, int first, int count, const Piece& piece);
  // The work was handed over anyway (a framebuffer change, an explicit flush).
  void handedOver() { queued_ = 0; }

private:
  long budget_;
  long queued_ = 0;
};

}  // namespace engine
