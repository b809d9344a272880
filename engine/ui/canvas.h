// Canvas: the root of a tree of UI nodes.
//
// A screen canvas is scaled from a portrait reference resolution (1080x1920) to the screen: its scale
// factor blends the width and height ratios (matchWidthOrHeight 0 = width, 1 = height, in log space), its
// size in canvas units is screen / scale factor, and its node sits at the screen's centre, so that the
// world position of any node under it is in screen pixels from the bottom-left, y up.
//
// A world-space canvas is placed by its node like any 3D object (sizeDelta of its RectTransform is its
// size in canvas units, the node's scale turns units into metres) and is drawn through a camera on top of
// the 3D frame. It faces along its node's forward (-Z): turn the forward toward the viewer.
//
// Canvases draw in order of sortOrder, ties in scene order; later draws on top and is hit first.
// A Canvas needs a RectTransform on the same node (createCanvas() makes both).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/node.h"
#include "engine/core/object.h"

namespace engine {

class Camera;
class RectTransform;

enum class CanvasMode { Screen, World };

struct CanvasSettings {
  CanvasMode mode = CanvasMode::Screen;
  glm::vec2 referenceResolution{1080, 1920};  // canvas units of the reference screen
  float matchWidthOrHeight = 0.5f;            // 0 = keep the width, 1 = keep the height
  int sortOrder = 0;                          // higher draws later (on top)
};

// World to clip space for a screen of the given size in pixels (a camera's projection x view).
using WorldToClip = std::function<glm::mat4(glm::vec2 screenSize)>;

class Canvas : public Component {
public:
  Canvas() = default;
  explicit Canvas(const CanvasSettings& s) : settings_(s) {}

  const CanvasSettings& settings() const { return settings_; }
  CanvasMode mode() const { return settings_.mode; }
  int sortOrder() const { return settings_.sortOrder; }
  void setSortOrder(int order) { settings_.sortOrder = order; }
  void setSettings(const CanvasSettings& s) { settings_ = s; }

  // Screen pixels per canvas unit for a screen of that size (1 for world-space canvases).
  float scaleFactor(glm::vec2 screenSize) const;

  // The camera of a world-space canvas; dropped when owner is destroyed (owner may be null: kept).
  void setWorldCamera(const Object* owner, WorldToClip worldToClip);
  void setWorldCamera(Camera& camera);  // the render module's camera, dropped with it
  // The camera's matrix, or nothing when no camera is set or its owner is gone.
  bool worldToClip(glm::vec2 screenSize, glm::mat4& out) const;

  void onEnable() override;  // makes sure the UI system runs (it lays out, draws and takes taps)

  // A root canvas has no canvas above it; a canvas under another is drawn as part of it.
  bool isRoot() const;

private:
  CanvasSettings settings_;
  WorldToClip camera_;
  std::shared_ptr<Lifetime> cameraLife_;
  bool cameraOwned_ = false;
};

// A top-level node (or a child of parent) with a Canvas and its RectTransform, laid out at once.
Canvas* createCanvas(Scene& scene, std::string name, const CanvasSettings& settings = {}, Node* parent = nullptr);

}  // namespace engine
