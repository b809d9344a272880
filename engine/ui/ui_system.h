// UiSystem: lays out every canvas, builds the frame's overlay batches, and runs the pointer events.
//
// Each frame, after update() (in the tweens phase), the primary pointer's press and release are hit
// against the UI: a press and release on the same element is a tap, delivered to its TapReceiver. At the
// end of the frame (after destruction) the canvases are laid out and drawn into overlay batches, which go
// to the sink when the window has registered one (headless there is none; the batches are built anyway).
//
// The window calls, once its GL context exists and before the first frame:
//   engine.system<engine::UiSystem>().setSink(&overlaySink);   // and setSink(nullptr) before it dies
//
// Coordinates: screen points from the platform are pixels from the top-left; UI world positions (of
// nodes under screen canvases) are pixels from the bottom-left, y up. toUiWorld/toScreen convert.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "engine/render/overlay.h"
#include "engine/ui/sprites.h"

namespace engine {

class Canvas;
class Font;
class Graphic;
class Node;

class UiSystem final : public System {
public:
  explicit UiSystem(Engine& engine);
  ~UiSystem() override;

  // Phases: pointer events in Pointer; layout, batches and the submit in FrameEnd.
  void endOfFrame();
  void sceneWillLoad() override;

  // Drawing.
  void setSink(OverlaySink* sink);  // uploads every texture made so far; null detaches
  OverlaySink* sink() const { return sink_; }
  const std::vector<OverlayBatch>& batches() const { return batches_; }  // the last frame's
  void layout();                          // brings every rectangle up to date
  std::vector<OverlayBatch> buildBatches();  // layout, then the triangles of every visible graphic

  // Pointer queries (screen points are pixels from the top-left).
  Graphic* raycast(glm::vec2 screenPoint);  // the front-most element that takes the pointer, or null
  bool isOverUI(glm::vec2 screenPoint) { return raycast(screenPoint) != nullptr; }
  bool isPointerOverUI();                   // the primary pointer of this frame's input
  // Raised after a tap was delivered, with the receiver's node (the trace listens).
  Event<Node*> onTap;

  // Where a named UI node's rectangle has its centre, in screen pixels from the top-left (scripts).
  std::optional<glm::vec2> screenCenterOf(const std::string& nodeName);
  std::optional<glm::vec2> screenCenterOf(Node& node);

  glm::vec2 toUiWorld(glm::vec2 screenPoint) const;  // top-left pixels -> bottom-left pixels
  glm::vec2 toScreen(glm::vec2 uiWorld) const;       // and back

  // Resources.
  const BuiltinSprites& sprites() const { return sprites_; }
  Font* font();  // the default font, baked on first use; null (with one message) if it cannot load
  TextureId fontTexture();  // its atlas
  TextureId addTexture(OverlayTexture texture);
  void updateTexture(TextureId id, OverlayTexture texture);

private:
  std::vector<Canvas*> rootCanvases(bool frontFirst);
  TextureId sinkId(TextureId local) const;
  void handlePointer();

  Engine* engine_;
  OverlaySink* sink_ = nullptr;
  std::vector<OverlayTexture> textures_;  // by local id - 1
  std::vector<TextureId> sinkIds_;        // by local id - 1, when a sink is set
  BuiltinSprites sprites_;
  std::unique_ptr<Font> font_;
  bool fontTried_ = false;
  TextureId fontTexture_ = 0;
  std::vector<OverlayBatch> batches_;
  Ref<Component> pressed_;  // the receiver under the press, until the release
  bool pressActive_ = false;
};

}  // namespace engine
