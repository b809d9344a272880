// Sprite: a picture on one of the UI's textures, with optional nine-slice borders so that rounded
// panels and bars keep their corners at any size. The UI makes its sprites itself (sprites.h); there
// are no image files.
#pragma once

#include <glm/glm.hpp>

#include "engine/render/overlay.h"

namespace engine {

struct Sprite {
  TextureId texture = 0;         // the UI's own texture id (0 = plain white)
  glm::vec2 size{0};             // pixels of the picture
  glm::vec2 uvMin{0, 0};         // top-left corner in the texture
  glm::vec2 uvMax{1, 1};         // bottom-right corner in the texture
  glm::vec4 border{0};           // pixels kept unstretched: left, bottom, right, top
  bool opaqueCenter = false;     // every pixel between the borders is fully opaque

  bool valid() const { return texture != 0; }
  bool sliced() const { return border != glm::vec4(0); }
  friend bool operator==(const Sprite&, const Sprite&) = default;
};

}  // namespace engine
