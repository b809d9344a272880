// The UI's built-in pictures, painted at start from distance fields (soft shadows, rounded corners,
// anti-aliased edges): no image files. White parts take the image's tint; the coin, hand, vibration and
// sound icons carry their own colours (tint them white).
#pragma once

#include <cstddef>
#include <functional>

#include "engine/render/overlay.h"
#include "engine/ui/sprite.h"

namespace engine {

struct BuiltinSprites {
  Sprite panel;         // white rounded panel with a soft drop shadow; sliced
  Sprite button;        // white rounded button with a darker lip below and a soft shadow; sliced
  Sprite bar;           // white capsule for bars and their fills; sliced
  Sprite roundedRect;   // white rounded rectangle without shadow; sliced
  Sprite circle;        // white disc
  Sprite ring;          // white ring (radial timers, highlights)
  Sprite softShadow;    // black blurred rounded rectangle to put under anything; sliced
  Sprite coin;          // gold coin with a star
  Sprite hand;          // pointing hand, fingertip at the top centre (set the pivot to (0.5, 0.9))
  Sprite vibrationOn;   // phone with vibration waves
  Sprite vibrationOff;  // grey phone, struck through
  Sprite restart;       // white circular arrow (restart buttons)
  Sprite soundOn;       // speaker with sound waves
  Sprite soundOff;      // grey speaker, struck through
};

// Paints every sprite; each becomes one texture, registered through addTexture (which returns its id).
// The pictures are painted once per process.
BuiltinSprites paintBuiltinSprites(const std::function<TextureId(OverlayTexture)>& addTexture);

// The pictures a band of rows at a time ahead of the first paintBuiltinSprites, for a start-up spread
// over time: paintBuiltinSpriteBand(i, b) for each i below kBuiltinSpriteCount and b below
// kBuiltinSpriteBands paints them all, as paintBuiltinSprites would.
inline constexpr std::size_t kBuiltinSpriteCount = 14;
inline constexpr std::size_t kBuiltinSpriteBands = 3;
void paintBuiltinSpriteBand(std::size_t index, std::size_t band);

}  // namespace engine
