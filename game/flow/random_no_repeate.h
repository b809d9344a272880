// RandomNoRepeate: draws the indices 0 .. count-1, each once per cycle in random order; the cycle
// refills when a draw finds it empty (so its first draw may repeat the last one of the cycle before).
//
//   RandomNoRepeate picker;  picker.SetCount(levels.size());  int next = picker.GetAvailable(random);
#pragma once

#include <vector>

#include "engine/core/random.h"

namespace Quorral {

class RandomNoRepeate {
public:
  void Init();
  void SetCount(int value) {
    count = value;
    Init();
  }
  void CheckAvailableIds() {
    if (available.empty()) Init();
  }
  int GetAvailable(engine::Random& random);  // -1 only when count is below 1

  const std::vector<int>& Available() const { return available; }
  int Count() const { return count; }

private:
  std::vector<int> available;
  int count = 0;
};

}  // namespace Quorral
