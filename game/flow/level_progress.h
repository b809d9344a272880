// LevelProgress: how far the character has come along its level, for the progress bar.
// Copied, never shared; the fraction is (CurrentValue - MinValue) / (MaxValue - MinValue).
#pragma once

namespace Quorral {

struct LevelProgress {
  float CurrentValue = 0;  // distance covered so far
  float MinValue = 0;      // the bar is empty here
  float MaxValue = 0;      // the bar is full here: the path's length
};

}  // namespace Quorral
