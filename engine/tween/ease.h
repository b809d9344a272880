// Ease: the shape of a tween's progress over its duration.
// ease(kind, t) maps linear progress t in [0, 1] to eased progress with ease(kind, 0) = 0 and
// ease(kind, 1) = 1; back and elastic shapes overshoot in between.
#pragma once

#include <cstdint>

namespace engine {

enum class Ease : std::uint8_t {
  Linear,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InSine, OutSine, InOutSine,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};

float ease(Ease kind, float t);

}  // namespace engine
