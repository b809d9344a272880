#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/ease.h"
#include "tests/param_names.h"

namespace {

using test_names::PrintTo;

using engine::Ease;

struct Point {
  Ease kind;
  float t;
  float expected;
};
void PrintTo(const Point& p, std::ostream* os) { *os << "ease " << static_cast<int>(p.kind) << " at " << p.t; }

class EaseAt : public ::testing::TestWithParam<Point> {};

TEST_P(EaseAt, GivesTheTextbookValue) {
  const Point p = GetParam();
  EXPECT_NEAR(engine::ease(p.kind, p.t), p.expected, 1e-4f);
}

const float kHalfSqrt2 = std::sqrt(2.0f) / 2;

INSTANTIATE_TEST_SUITE_P(KnownPoints, EaseAt,
                         ::testing::Values(Point{Ease::Linear, 0.3f, 0.3f}, Point{Ease::InQuad, 0.5f, 0.25f},
                                           Point{Ease::OutQuad, 0.5f, 0.75f}, Point{Ease::OutQuad, 0.25f, 0.4375f},
                                           Point{Ease::InOutQuad, 0.25f, 0.125f}, Point{Ease::InOutQuad, 0.75f, 0.875f},
                                           Point{Ease::InCubic, 0.5f, 0.125f}, Point{Ease::OutCubic, 0.5f, 0.875f},
                                           Point{Ease::InOutCubic, 0.25f, 0.0625f}, Point{Ease::InSine, 0.5f, 1 - kHalfSqrt2},
                                           Point{Ease::OutSine, 0.5f, kHalfSqrt2}, Point{Ease::InOutSine, 0.5f, 0.5f},
                                           Point{Ease::InBack, 0.5f, -0.0876975f}, Point{Ease::OutBack, 0.5f, 1.0876975f},
                                           Point{Ease::OutElastic, 0.5f, 1.015625f}, Point{Ease::InElastic, 0.5f, -0.015625f},
                                           Point{Ease::OutBounce, 1 / 2.75f, 1.0f}, Point{Ease::OutBounce, 0.5f, 0.765625f},
                                           Point{Ease::InBounce, 0.5f, 0.234375f},
                                           Point{Ease::Linear, 1.5f, 1.0f},   // progress is clamped
                                           Point{Ease::OutQuad, -1.0f, 0.0f}));

class EaseKind : public ::testing::TestWithParam<int> {};

TEST_P(EaseKind, StartsAtZeroEndsAtOneAndIsHalfwaySymmetricWhenInOut) {
  const auto kind = static_cast<Ease>(GetParam());
  EXPECT_NEAR(engine::ease(kind, 0), 0, 1e-6f);
  EXPECT_NEAR(engine::ease(kind, 1), 1, 1e-6f);
  if (kind == Ease::InOutQuad || kind == Ease::InOutCubic || kind == Ease::InOutSine || kind == Ease::InOutBack ||
      kind == Ease::InOutElastic || kind == Ease::InOutBounce) {
    EXPECT_NEAR(engine::ease(kind, 0.5f), 0.5f, 1e-4f);
    EXPECT_NEAR(engine::ease(kind, 0.2f) + engine::ease(kind, 0.8f), 1.0f, 1e-4f);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, EaseKind,
                         ::testing::Range(static_cast<int>(Ease::Linear), static_cast<int>(Ease::InOutBounce) + 1));

}  // namespace
