#include "game/flow/level_manager.h"

#include <algorithm>
#include <cstdio>

namespace Quorral {

int PlayableLevelIndex(int wanted, int count, const char* what) {
  if (count < 1) {
    std::fprintf(stderr, "quorral: no level templates to load\n");
    return -1;
  }
  if (wanted >= 0 && wanted < count) return wanted;
  const int fallback = std::clamp(wanted, 0, count - 1);
  std::fprintf(stderr, "quorral: %s %d is outside the %d level templates; playing template %d\n", what, wanted, count,
               fallback);
  return fallback;
}

}  // namespace Quorral
