// Renderer: draws a DrawList with OpenGL ES 3 into the window's framebuffer: the shadow map pass, lit
// opaque meshes (skinned on the GPU), the sky, blended meshes, trails and particles, debug lines, edge
// smoothing, and last the UI overlay it receives as the OverlaySink. Needs a current GL context for draw() and readPixels();
// GL objects (buffers, shaders, textures) are made lazily on the first draw, so creating one is cheap.
//
//   engine::Renderer renderer;                       // after the GL context exists
//   engine.system<engine::UiSystem>().setSink(&renderer);
//   engine.frame(dt); renderer.draw(engine, drawableSize); SDL_GL_SwapWindow(window);
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/render/overlay.h"

namespace engine {

class Engine;

class Renderer final : public OverlaySink {
public:
  Renderer();
  ~Renderer() override;

  void draw(Engine& engine, glm::ivec2 drawable);
  // The first draw's set-up ahead of it, for a start-up spread over time: prepare() hands the shaders
  // to the driver to compile while the caller does other work; setUpNext() takes one of them (which may
  // wait for the driver) or, once they are all taken, makes what a frame of that size draws into, and
  // tells whether the set-up is done. The first draw does whatever was not done.
  void prepare();
  bool setUpNext(glm::ivec2 drawable);
  // Smooths the 3D frame's edges (a screen-space filter after the scene, before the overlay); on by default.
  void setEdgeSmoothing(bool on);
  // CPU milliseconds the last draw() spent building its draw list.
  double lastDrawListMs() const;
  // The current framebuffer as RGBA8, top row first.
  std::vector<std::uint8_t> readPixels(glm::ivec2 size) const;

  TextureId createTexture(const OverlayTexture& texture) override;
  void updateTexture(TextureId id, const OverlayTexture& texture) override;
  void submit(std::vector<OverlayBatch> batches) override;

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
