// LevelProgress: how far along its path a level is, as the progress bar reads it:
// (CurrentValue - MinValue) / (MaxValue - MinValue). A value, always copied.
#pragma once

namespace Quorral {

struct LevelProgress {
  float CurrentValue = 0;
  float MinValue = 0;
  float MaxValue = 0;

  friend bool operator==(const LevelProgress&, const LevelProgress&) = default;
};

}  // namespace Quorral
