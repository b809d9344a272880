// The renderer's passes over one frame's DrawList, each a piece of its own: the instance records of
// every mesh pass in one upload, the shadow map (with its cache of still casters and the casters'
// reach), edge smoothing, and the drawing of instanced batches shared by the shadow and lit passes.
// Internal to engine/render; needs the current GL context.
#pragma once

#include <functional>

#include <GLES3/gl3.h>

#include "engine/render/draw_batches.h"
#include "engine/render/draw_list.h"
#include "engine/render/gl_program.h"
#include "engine/render/gpu_cache.h"
#include "engine/render/shadow_cache.h"

namespace engine::render {

// A frame's batches of one pass and where their records start in the instance buffer.
struct PassBatches {
  DrawBatches packed;
  std::size_t base = 0;  // bytes
};

// Draws instanced batches: skinned ones (bones as uniforms) only with a skinned program. A batch is
// cut where the hand-off asks for the queued work to go to the rasteriser.
class BatchDrawer {
public:
  BatchDrawer(GpuCache& cache, const DrawList& list, GLuint instances, HandOff& handOff)
      : cache_(cache), list_(list), instances_(instances), handOff_(handOff) {}
  void draw(gl::Program& program, const PassBatches& pass, bool skinned);

private:
  GpuCache& cache_;
  const DrawList& list_;
  GLuint instances_;
  HandOff& handOff_;
  GLuint boundVao_ = 0;
};

// A SHADOW_MAP_SIZE² depth texture and a framebuffer drawing into it; fbo stays 0 when incomplete.
struct DepthTarget {
  GLuint fbo = 0, texture = 0;
  void make(bool sampled);
  void release();
};

class ShadowPass {
public:
  ShadowPass() = default;
  ~ShadowPass();
  ShadowPass(const ShadowPass&) = delete;
  ShadowPass& operator=(const ShadowPass&) = delete;

  bool init();  // false when the map cannot be drawn into (then no shadows)
  // Which casters this frame draws where; fills the two passes' batches for the shared upload.
  void plan(const DrawList& list, PassBatches& dynamic, PassBatches& layer);
  void draw(const DrawList& list, BatchDrawer& drawer, gl::Program& depth, gl::Program& depthSkinned,
            const PassBatches& dynamic, const PassBatches& layer);
  // Binds the map (unit 1) and the casters' reach for a lit program that takes shadows.
  void bindForLighting(gl::Program& lit, const DrawList& list) const;
  bool available() const { return map_.fbo != 0; }

private:
  DepthTarget map_, layer_;  // the map the lit pass samples; the cached still casters
  ShadowCache cache_;
  ShadowPlan plan_;
  bool made_ = false;
};

// The 3D frame off screen: drawn into a colour target of its own (with depth and stencil), then put
// into the window's framebuffer through the edge filter (gl::edgeSmoothFragment) when it has the
// window's size, or stretched with bilinear filtering when it is smaller. The filter is much cheaper
// than multisampling on a software rasteriser; the overlay is drawn after it, crisp.
class FramePass {
public:
  FramePass() = default;
  ~FramePass();
  FramePass(const FramePass&) = delete;
  FramePass& operator=(const FramePass&) = delete;

  void start();  // hands the programs' shaders to the driver; init() takes them
  bool init();   // false when neither program builds (then every frame goes straight to the window)
  // Makes (or remakes) the offscreen target at that size; false when it cannot be made.
  bool fit(glm::ivec2 size);
  // Binds the offscreen target for a frame of `size` pixels (fitted here); false when it cannot be
  // made, and then the frame goes straight to the window.
  bool begin(glm::ivec2 size);
  // Into framebuffer 0 of `window` pixels, smoothed (a frame of the window's size only) or stretched,
  // over all of it but where hideCovered (if any; called with that framebuffer bound and its depth
  // cleared) writes the nearest depth.
  void finish(glm::ivec2 window, bool smooth, const std::function<void()>& hideCovered);

private:
  void release();

  gl::Program smooth_, stretch_;
  GLuint fbo_ = 0, color_ = 0, depth_ = 0, vao_ = 0;
  glm::ivec2 size_{0};
  bool failed_ = false;
};

}  // namespace engine::render
