// Motion curves of the jump, punch and shake tweens: pure functions of linear progress in [0, 1], so
// that each shape can be checked on its own and evaluated without any per-tween tables.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>

namespace engine::curves {

// Height above the straight line, in units of the jump power: 0 where each hop starts and lands, 1 at
// the middle of each hop (a parabola per hop: rise slowing to the top, fall speeding up).
float hopLift(float progress, int hops);

// Offset in units of the punch vector: a swing that starts at 0, first goes toward the punch, then
// oscillates `vibrato` times with a linearly shrinking amplitude and is exactly 0 again at the end.
// Swings away from the punch are scaled by `elasticity` (0: never past the start, 1: as far back).
float punchWave(float progress, int vibrato, float elasticity);

// Rotation offset in units of the strength, per axis within [-1, 1]: 0 at both ends, `shakes` random
// extremes in between whose directions alternate and deviate by up to `randomness` degrees; with
// fadeOut the extremes shrink toward the end. The same seed gives the same shake.
glm::vec3 shakeOffset(float progress, int shakes, float randomness, bool fadeOut, std::uint64_t seed);

}  // namespace engine::curves
