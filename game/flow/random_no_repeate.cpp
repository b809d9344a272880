#include "game/flow/random_no_repeate.h"

namespace Quorral {

void RandomNoRepeate::Init() {
  available.clear();
  for (int i = 0; i < count; ++i) available.push_back(i);
}

int RandomNoRepeate::GetAvailable(engine::Random& random) {
  CheckAvailableIds();
  if (available.empty()) return -1;
  const int p = random.range(0, static_cast<int>(available.size()));
  const int index = available[static_cast<std::size_t>(p)];
  available.erase(available.begin() + p);
  return index;
}

}  // namespace Quorral
