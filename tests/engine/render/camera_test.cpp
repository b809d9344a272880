#include <array>
#include <cmath>

#include "tests/engine/render/render_fixture.h"
#include "tests/param_names.h"

namespace {

using test_names::PrintTo;

using render_test::RenderTest;

constexpr float EPS = 1e-3f;

void expectNear(glm::vec3 a, glm::vec3 b, float eps) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

struct ScreenCase {
  glm::vec2 pixel;
  float depth;
};
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << "pixel " << c.pixel.x << "," << c.pixel.y << " at " << c.depth << " m"; }

class ScreenRoundTrip : public RenderTest, public testing::WithParamInterface<ScreenCase> {};

// Centre, the four corners and an off-centre pixel, near and far: a point on a pixel's ray projects back
// onto that pixel at the depth it lies at.
TEST_P(ScreenRoundTrip, APointOnAPixelsRayProjectsBackOntoThatPixel) {
  engine::Camera* cam = camera({1, 4, 6}, {-2, 0, -3});
  cam->fieldOfView = 50;
  ScreenCase c = GetParam();
  engine::Ray ray = cam->screenPointToRay(c.pixel);
  EXPECT_NEAR(glm::length(ray.direction), 1, EPS);
  // Walk along the ray until the point lies `depth` in front of the camera.
  float along = glm::dot(ray.direction, cam->node().forward());
  float startDepth = glm::dot(ray.origin - cam->node().position(), cam->node().forward());
  glm::vec3 p = ray.point((c.depth - startDepth) / along);
  expectNear(cam->worldToScreenPoint(p), glm::vec3(c.pixel, c.depth), 2e-2f);
  expectNear(cam->screenToWorldPoint(glm::vec3(c.pixel, c.depth)), p, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(Pixels, ScreenRoundTrip,
                         testing::Values(ScreenCase{{270, 480}, 5}, ScreenCase{{0, 0}, 2}, ScreenCase{{540, 0}, 30},
                                         ScreenCase{{0, 960}, 12}, ScreenCase{{540, 960}, 0.5f},
                                         ScreenCase{{100, 700}, 80}));

TEST_F(RenderTest, TheCentreRayLooksAlongTheCameraAndStartsOnTheNearPlane) {
  engine::Camera* cam = camera({0, 3, 5}, {0, 0, -5});
  engine::Ray ray = cam->screenPointToRay({270, 480});
  expectNear(ray.direction, cam->node().forward(), EPS);
  expectNear(ray.origin, cam->node().position() + cam->node().forward() * cam->nearClip, EPS);
}

TEST_F(RenderTest, TheTopEdgeRaySitsHalfTheFieldOfViewAboveTheCentreAndPixelsCountFromTheTopLeft) {
  engine::Camera* cam = camera({0, 0, 0}, {0, 0, -1});
  cam->fieldOfView = 60;
  glm::vec3 top = cam->screenPointToRay({270, 0}).direction;
  EXPECT_NEAR(glm::degrees(std::acos(glm::dot(top, glm::vec3(0, 0, -1)))), 30, 0.01);
  EXPECT_GT(top.y, 0);  // the top of the screen looks up
  // A point up and to the right lands in the upper right quarter, left-to-right and top-down.
  glm::vec3 s = cam->worldToScreenPoint({1, 1, -10});
  EXPECT_GT(s.x, 270);
  EXPECT_LT(s.y, 480);
}

TEST_F(RenderTest, APointBehindTheCameraHasANegativeDepth) {
  engine::Camera* cam = camera({0, 2, 0}, {0, 2, -10});
  EXPECT_NEAR(cam->worldToScreenPoint({0, 2, 7}).z, -7, EPS);
  EXPECT_NEAR(cam->worldToScreenPoint({0, 2, -7}).z, 7, EPS);
  // On the camera's own plane the projection stays finite.
  glm::vec3 beside = cam->worldToScreenPoint({3, 2, 0});
  EXPECT_TRUE(std::isfinite(beside.x) && std::isfinite(beside.y));
}

TEST_F(RenderTest, TheAspectAndTheRaysFollowTheEnginesScreen) {
  engine::Camera* cam = camera({0, 0, 0}, {0, 0, -1});
  engine.setScreenSize({1000, 500});
  EXPECT_NEAR(cam->aspect(), 2, EPS);
  expectNear(cam->worldToScreenPoint({0, 0, -4}), {500, 250, 4}, EPS);
  glm::vec3 right = cam->screenPointToRay({1000, 250}).direction;
  glm::vec3 top = cam->screenPointToRay({500, 0}).direction;
  EXPECT_NEAR(right.x / -right.z, 2 * top.y / -top.z, EPS);  // twice as wide as tall
}

// A phone taller than the narrowest aspect keeps that aspect's sides and its bottom edge; the extra height
// goes on top. A wider screen, or a camera without the rule, is framed as before.
TEST_F(RenderTest, ATallerScreenKeepsTheNarrowestAspectsSidesAndBottomEdge) {
  engine::Camera* cam = camera({0, 0, 0}, {0, 0, -1});
  cam->fieldOfView = 50;
  cam->narrowestAspect = 9.0f / 16;
  auto edges = [&](glm::ivec2 screen) {
    engine.setScreenSize(screen);
    const glm::vec2 s(screen);
    auto slope = [](glm::vec3 d) { return glm::vec2(d.x, d.y) / -d.z; };
    return std::array<float, 3>{slope(cam->screenPointToRay({s.x, s.y / 2}).direction).x,
                                slope(cam->screenPointToRay({s.x / 2, s.y}).direction).y,
                                slope(cam->screenPointToRay({s.x / 2, 0}).direction).y};
  };
  const float t = std::tan(glm::radians(25.0f));
  struct Case {
    glm::ivec2 screen;
    float right, bottom, top;  // tangents of the edges' angles
  };
  for (const Case& c : {Case{{540, 960}, t * 9 / 16, -t, t}, Case{{390, 844}, t * 9 / 16, -t, -t + 2 * t * 9 / 16 * 844 / 390},
                        Case{{768, 1024}, t * 0.75f, -t, t}}) {
    const auto e = edges(c.screen);
    EXPECT_NEAR(e[0], c.right, 1e-3f) << c.screen.x << "x" << c.screen.y;
    EXPECT_NEAR(e[1], c.bottom, 1e-3f) << c.screen.x << "x" << c.screen.y;
    EXPECT_NEAR(e[2], c.top, 1e-3f) << c.screen.x << "x" << c.screen.y;
    // Projection and rays agree at every corner of the taller picture too.
    for (glm::vec2 px : {glm::vec2(0, 0), glm::vec2(c.screen), glm::vec2(c.screen.x * 0.3f, c.screen.y * 0.8f)}) {
      const glm::vec3 p = cam->screenToWorldPoint(glm::vec3(px, 7));
      expectNear(cam->worldToScreenPoint(p), glm::vec3(px, 7), 1e-2f);
      const glm::vec3 onScreen = cam->projectionMatrix() * cam->viewMatrix() * glm::vec4(p, 1) / 7.0f;
      EXPECT_NEAR(onScreen.x, 2 * px.x / c.screen.x - 1, 1e-3f);
      EXPECT_NEAR(onScreen.y, 1 - 2 * px.y / c.screen.y, 1e-3f);
    }
  }
}

// The view's kick moves what is drawn and aimed at, not the node.
TEST_F(RenderTest, TheViewsOffsetMovesThePictureAndTheRaysButNotTheNode) {
  engine::Camera* cam = camera({0, 2, 0}, {0, 2, -10});
  const glm::vec3 before = cam->worldToScreenPoint({0, 2, -10});
  cam->viewOffset = {0.5f, 0, 0};
  cam->viewTilt = glm::angleAxis(glm::radians(2.0f), glm::vec3(1, 0, 0));
  expectNear(cam->node().position(), {0, 2, 0}, EPS);
  const glm::vec3 after = cam->worldToScreenPoint({0, 2, -10});
  EXPECT_LT(after.x, before.x - 1) << "the eye moved right, so the point slides left";
  EXPECT_GT(after.y, before.y + 1) << "the eye tilted up, so the point slides down";
  const engine::Ray ray = cam->screenPointToRay(glm::vec2(after));
  EXPECT_LT(glm::length(glm::cross(ray.direction, glm::vec3(0, 2, -10) - ray.origin)) / 10, 1e-3f)
      << "the ray through the point's new pixel still meets it";
}

TEST_F(RenderTest, TheMainCameraIsTheFlaggedActiveOneElseTheFirstActive) {
  engine::Camera* a = camera({0, 0, 0}, {0, 0, -1});
  engine::Camera* b = camera({1, 0, 0}, {1, 0, -1});
  EXPECT_EQ(engine::Camera::main(scene), a);
  b->isMain = true;
  EXPECT_EQ(engine::Camera::main(scene), b);
  b->node().setActive(false);
  EXPECT_EQ(engine::Camera::main(scene), a);
  a->setEnabled(false);
  EXPECT_EQ(engine::Camera::main(scene), nullptr);
}

TEST_F(RenderTest, AFieldOfViewTweenReachesItsTargetAndStopsWithItsCamera) {
  engine::Camera* cam = camera({0, 0, 0}, {0, 0, -1});
  engine::tween::fieldOfView(*cam, 40, 0.25f);
  frames(30);
  EXPECT_NEAR(cam->fieldOfView, 40, EPS);
  engine::tween::fieldOfView(*cam, 80, 1);
  frames(2);
  scene.destroy(&cam->node());
  frames(60);  // a dropped tween must not touch the freed camera (the sanitizers watch)
}

}  // namespace
