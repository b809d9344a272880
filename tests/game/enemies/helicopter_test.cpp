// The helicopter: enabled, it flies to its route and loops it from the first point; disabled, it
// flies home from wherever it is; disabled during its approach, it loops all the same.
#include "engine/tween/tween.h"
#include "tests/game/enemies/hazard_fixture.h"

namespace Quorral::testing {
namespace {

class Helicopter : public HazardTest {
protected:
  void SetUp() override {
    build();
    content::HelicopterArchetype tuning;
    tuning.speedMultyply = 10;
    heli = content::buildHelicopter(scene(), nullptr, "Helicopter", tuning);
    heli->node().setPosition(home);
    for (const glm::vec3& p : {a, b, c}) {
      engine::Node* n = scene().createNode("Route");
      n->setPosition(p);
      heli->waypoints.emplace_back(n);
    }
    subs.push_back(heli->OnRouteStarted.listen([this] { record("route"); }));
    frames(1);
  }
  // Seconds of flight between two points at 10 units a second, in frames.
  static int framesBetween(const glm::vec3& p, const glm::vec3& q) {
    return static_cast<int>(std::lround(glm::distance(p, q) / 10 * 60));
  }
  float from(const glm::vec3& p) const { return glm::distance(heli->node().position(), p); }

  const glm::vec3 home{-30, 12, -10}, a{-10, 8, -10}, b{10, 8, -10}, c{10, 8, -20};
  HelicopterAction* heli = nullptr;
  std::vector<engine::Subscription> subs;
};

TEST_F(Helicopter, FliesToItsRouteThenLoopsItFromTheFirstPoint) {
  frames(60);
  EXPECT_LT(from(home), 1e-4f) << "at rest until its encounter begins";
  heli->Enable();
  frames(framesBetween(home, a) + 1);
  EXPECT_LT(from(a), 0.05f);
  EXPECT_EQ(events, (std::vector<std::string>{"route"}));
  frames(framesBetween(a, b));
  EXPECT_LT(from(b), 0.05f);
  frames(framesBetween(b, c) - 1);
  EXPECT_LT(from(c), 0.05f);
  frames(3);
  EXPECT_LT(from(a), 1.0f) << "each lap starts again at the first point";
  frames(framesBetween(a, b) - 2);
  EXPECT_LT(from(b), 0.05f);
  EXPECT_TRUE(heli->Looping());
}

TEST_F(Helicopter, DisabledItFliesHomeFromWhereverItIs) {
  heli->Enable();
  frames(framesBetween(home, a) + framesBetween(a, b) / 2);
  ASSERT_TRUE(heli->Looping());
  const glm::vec3 at = heli->node().position();
  heli->Disable();
  EXPECT_FALSE(heli->Looping());
  frames(framesBetween(at, home) + 1);
  EXPECT_LT(from(home), 0.05f);
  frames(120);
  EXPECT_LT(from(home), 1e-3f);
}

TEST_F(Helicopter, DisabledDuringItsApproachItLoopsTheRouteAllTheSame) {
  heli->Enable();
  frames(10);
  heli->Disable();
  frames(framesBetween(home, a) + 1);
  EXPECT_TRUE(heli->Looping());
  EXPECT_EQ(events, (std::vector<std::string>{"route"}));
}

TEST_F(Helicopter, RemovedMidRouteNothingCallsIntoIt) {
  heli->Enable();
  frames(framesBetween(home, a) + 20);
  scene().destroy(&heli->node());
  frames(600);
  EXPECT_EQ(events, (std::vector<std::string>{"route"}));
}

}  // namespace
}  // namespace Quorral::testing
