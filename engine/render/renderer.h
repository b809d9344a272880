// Renderer: draws a DrawList with OpenGL ES 3 into the window's framebuffer: the shadow map pass, lit
// opaque meshes (skinned on the GPU), the sky, blended meshes, trails and particles, debug lines, edge
// smoothing or the stretch of a scaled frame, and last the UI overlay it receives as the OverlaySink.
// Needs a current GL context for draw() and readPixels();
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

// What a frame draws, traded against its cost on slow devices.
struct RenderSettings {
  enum class Shadows { Off, Hard, Soft };
  Shadows shadows = Shadows::Soft;  // a light without shadows casts none whatever this says
  // Smooths the 3D frame's edges with a screen-space filter after the scene, before the overlay. A
  // scaled frame is smoothed by its stretch to the window instead.
  bool edgeSmoothing = true;
  // The 3D frame's size against the window's (0.5 to 1); the overlay is always drawn at full size.
  float scale = 1;

  bool operator==(const RenderSettings&) const = default;
};

class Renderer final : public OverlaySink {
public:
  Renderer();
  ~Renderer() override;

  void draw(Engine& engine, glm::ivec2 drawable);
  void setSettings(const RenderSettings& settings);
  const RenderSettings& settings() const;
  // The first draw's set-up ahead of it, for a start-up spread over time: prepare() hands the shaders
  // to the driver to compile while the caller does other work; setUpNext() takes one of them (which may
  // wait for the driver) or, once they are all taken, makes what a frame of that size draws into, and
  // tells whether the set-up is done. The first draw does whatever was not done.
  void prepare();
  bool setUpNext(glm::ivec2 drawable);
  // CPU milliseconds the last draw() spent building its draw list.
  double lastDrawListMs() const;
  // GL draw calls of the last draw(), and its state changes (program, vertex array, texture and
  // framebuffer binds).
  int lastDrawCalls() const;
  int lastStateChanges() const;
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
