// DrawBatches: a draw list's mesh items packed into instanced draws, on the CPU with no GL. Unskinned
// items that share a mesh become one draw with a per-instance record (placement, normal matrix,
// colour, material); a skinned item is always a draw of its own, since its bones are uniforms.
//
//   DrawBatches opaque;
//   packBatches(list.opaque, BatchOrder::Grouped, opaque);   // one draw per mesh, nearest first
//   for (const DrawBatch& b : opaque.batches) ...            // instances[b.first .. b.first + b.count)
#pragma once

#include <algorithm>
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
  explicit HandOff(long budget = 0) : budget_(budget) {}
  // Cuts instances [first, first + count) where the queued triangles reach the budget, calling
  // piece(first, count, handOver) for each piece; an instance is never cut, so a piece may pass the
  // budget by less than one instance.
  template <class Piece>
  void cut(long perInstance, int first, int count, Piece&& piece);
  // The work was handed over anyway (a framebuffer change): the count starts again.
  void handedOver() { queued_ = 0; }
  // Hands over what is queued whatever its size: true when handing over is on, and the caller flushes.
  bool handOverNow() {
    queued_ = 0;
    return budget_ > 0;
  }

private:
  long budget_;
  long queued_ = 0;
};

template <class Piece>
void HandOff::cut(long perInstance, int first, int count, Piece&& piece) {
  if (budget_ <= 0 || perInstance <= 0) {
    if (count > 0) piece(first, count, false);
    return;
  }
  while (count > 0) {
    const long fit = std::max(1L, (budget_ - queued_ + perInstance - 1) / perInstance);
    const int n = static_cast<int>(std::min<long>(fit, count));
    queued_ += perInstance * n;
    const bool handOver = queued_ >= budget_;
    if (handOver) queued_ = 0;
    piece(first, n, handOver);
    first += n;
    count -= n;
  }
}

}  // namespace engine
