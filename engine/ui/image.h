// Image: a sprite (or plain colour) stretched over the node's rectangle.
// Simple stretches the whole picture; Sliced keeps the sprite's borders unstretched (rounded panels);
// Filled shows only fillAmount of it: horizontally, vertically, or as a clockwise (or anticlockwise)
// sweep of 360 degrees from the top. A filled image whose sprite has borders keeps them (a rounded bar).
#pragma once

#include "engine/ui/graphic.h"
#include "engine/ui/sprite.h"

namespace engine {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
public:
  Image() = default;
  explicit Image(const Sprite& s, glm::vec4 tint = glm::vec4(1.0f)) : sprite(s) { color = tint; type = s.sliced() ? ImageType::Sliced : ImageType::Simple; }

  Sprite sprite;                          // none: a plain colour rectangle
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  float fillAmount = 1.0f;                // 0..1
  bool fillFromEnd = false;               // horizontal: from the right; vertical: from the top
  bool fillClockwise = true;              // radial
  float borderScale = 1.0f;               // canvas units per sprite border pixel
  bool preserveAspect = false;            // simple images keep the sprite's proportions, centred

  void populate(UiMesh& mesh) override;
};

}  // namespace engine
