#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include "tests/param_names.h"

namespace {

using test_names::PrintTo;

using engine::Random;

TEST(Random, FollowsTheReferenceGeneratorSoASeedMeansTheSameNumbersEverywhere) {
  // xoshiro256** seeded through splitmix64, worked out independently of this code.
  Random one(1);
  EXPECT_EQ(one.next(), 0xb3f2af6d0fc710c5ULL);
  EXPECT_EQ(one.next(), 0x853b559647364ceaULL);
  EXPECT_EQ(one.next(), 0x92f89756082a4514ULL);
  Random other(20261223);
  EXPECT_EQ(other.next(), 0xdb5e6ec9e632c7c1ULL);
  EXPECT_EQ(other.next(), 0x1018fdeaa6b3886eULL);
}

TEST(Random, TheSameSeedGivesTheSameSequenceOfMixedDraws) {
  Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 200; ++i) {
    const int ia = a.range(0, 1000), ib = b.range(0, 1000), ic = c.range(0, 1000);
    EXPECT_EQ(ia, ib);
    EXPECT_EQ(a.range(-5.0f, 5.0f), b.range(-5.0f, 5.0f));
    c.range(-5.0f, 5.0f);
    differs = differs || ia != ic;
  }
  EXPECT_TRUE(differs) << "another seed gives other numbers";
  a.reseed(42);
  Random fresh(42);
  EXPECT_EQ(a.next(), fresh.next());
  EXPECT_EQ(a.seed(), 42u);
}

struct IntCase {
  int lo, hi;
};
void PrintTo(const IntCase& c, std::ostream* os) { *os << "[" << c.lo << ", " << c.hi << ")"; }

class IntDraws : public testing::TestWithParam<IntCase> {};

TEST_P(IntDraws, StayBelowTheExclusiveUpperBound) {
  const auto [lo, hi] = GetParam();
  Random r(9);
  std::set<int> seen;
  for (int i = 0; i < 4000; ++i) {
    const int v = r.range(lo, hi);
    ASSERT_GE(v, lo);
    ASSERT_LT(v, hi);
    seen.insert(v);
  }
  if (static_cast<long long>(hi) - lo <= 8) {
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(hi - lo)) << "every value is reachable";
  }
}

INSTANTIATE_TEST_SUITE_P(Ranges, IntDraws,
                         testing::Values(IntCase{0, 1}, IntCase{0, 3}, IntCase{-2, 2}, IntCase{5, 13},
                                         IntCase{INT_MIN, INT_MAX}, IntCase{-1000000, 1000000}));

TEST(Random, AnEmptyIntRangeReturnsItsLowerBound) {
  Random r(3);
  EXPECT_EQ(r.range(5, 5), 5);
  EXPECT_EQ(r.range(5, 2), 5);
}

TEST(Random, FloatDrawsStayWithinTheirInclusiveBounds) {
  Random r(11);
  float lowest = 2, highest = -1;
  for (int i = 0; i < 20000; ++i) {
    const float v = r.value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
    const float w = r.range(-3.0f, 7.0f);
    ASSERT_GE(w, -3.0f);
    ASSERT_LE(w, 7.0f);
  }
  EXPECT_LT(lowest, 0.001f);
  EXPECT_GT(highest, 0.999f);
  EXPECT_EQ(r.range(2.5f, 2.5f), 2.5f) << "a one-point range is that point";
}

}  // namespace
