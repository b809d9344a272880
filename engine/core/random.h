// Random: the one seeded random source. Integer draws have an exclusive upper bound, float draws
// inclusive bounds. The generator and the mapping are our own, so a seed gives the same numbers on
// every standard library.
#pragma once

#include <cstdint>

namespace engine {

class Random {
public:
  explicit Random(std::uint64_t seed = 1) { reseed(seed); }
  void reseed(std::uint64_t seed);
  std::uint64_t seed() const { return seed_; }

  std::uint64_t next();                 // 64 random bits
  int range(int minInclusive, int maxExclusive);  // returns min when max <= min
  float range(float minInclusive, float maxInclusive);
  float value();                        // [0, 1]

private:
  std::uint64_t seed_ = 1;
  std::uint64_t s_[4]{};
};

}  // namespace engine
