// A press aimed at a body catches it (or the first body on the loop's line), whatever the display
// rate and whichever frame the press lands on.
#include <cmath>

#include "game/content/scenery.h"
#include "tests/game/player/player_fixture.h"

namespace Quorral::testing {
namespace {

enum class Body { Enemy, Barrel, Crate };

struct Placed {
  Body body;
  float distance;  // metres from the hand, on the ground
  float bearing;   // degrees to the right of straight ahead
};

struct AimCase {
  const char* name;
  std::vector<Placed> bodies;
  int aimedAt;   // index of the body the press aims at
  int caught;    // index of the body the loop must catch
};

// One press in a fresh scene, so each start frame begins from the same state.
class Attempt : public PlayerTest {
public:
  void TestBody() override {}

  // Builds the scene, waits `startFrames` frames, presses at the aimed body; the name of what the
  // loop holds once the throw is over ("" when it came back empty).
  std::string run(const AimCase& k, double fps, int startFrames) {
    frameSeconds = 1.0 / fps;
    build();
    std::vector<engine::Node*> nodes;
    int i = 0;
    for (const Placed& p : k.bodies) {
      float a = glm::radians(p.bearing);
      glm::vec3 at(hand().x + std::sin(a) * p.distance, 0, hand().z - std::cos(a) * p.distance);
      std::string name = "Body " + std::to_string(i++);
      if (p.body == Body::Enemy) {
        IdleEnemy* e = addEnemy(name, at);
        e->node().lookAt(glm::vec3(0, 0, 0));
        nodes.push_back(&e->node());
      } else {
        nodes.push_back(content::addProp(scene(), name, p.body == Body::Barrel ? content::PropKind::Barrel
                                                                                : content::PropKind::Crate, at));
      }
    }
    frames(static_cast<int>(std::lround(0.5 * fps)) + startFrames);  // props come to rest
    const engine::Node* aimed = nodes[static_cast<std::size_t>(k.aimedAt)];
    glm::vec3 point = aimed->position();
    if (aimed->getComponent<Enemy>()) point = chestOf(aimed->getComponent<Enemy>());
    pressAt(point);
    frames(static_cast<int>(std::lround(0.8 * fps)));
    if (!lasso->Attracted() || !lasso->AttractedRigidbody()) return "";
    if (Enemy* e = lasso->HeldOrTouchedEnemy()) return e->node().name();
    return lasso->AttractedRigidbody()->node().name();
  }
};

void PrintTo(const AimCase& k, std::ostream* os) { *os << k.name; }

class AimedPress : public ::testing::TestWithParam<std::tuple<AimCase, int>> {};

TEST_P(AimedPress, CatchesTheBodyOnItsLineFromEveryStartFrameAtEveryRate) {
  const auto& [k, fps] = GetParam();
  const int starts = static_cast<int>(std::lround(0.1 * fps));  // every start frame across 0.1 s
  const std::string expected = "Body " + std::to_string(k.caught);
  for (int start = 0; start <= starts; ++start) {
    Attempt attempt;
    EXPECT_EQ(attempt.run(k, fps, start), expected) << fps << " fps, press after " << start << " frames";
  }
}

const AimCase kCases[] = {
    {"EnemyAhead", {{Body::Enemy, 4.0f, 0}}, 0, 0},
    {"EnemyFarLeft", {{Body::Enemy, 7.5f, -35}}, 0, 0},
    {"BarrelNearLeft", {{Body::Barrel, 5.0f, -45}}, 0, 0},
    {"CrateFarRight", {{Body::Crate, 8.0f, 25}}, 0, 0},
    // Near bodies meet the loop in its fastest stretch.
    {"EnemyNearRight", {{Body::Enemy, 2.5f, 30}}, 0, 0},
    {"BarrelNear", {{Body::Barrel, 3.0f, 5}}, 0, 0},
    {"CrateNearLeft", {{Body::Crate, 3.5f, -20}}, 0, 0},
    // Aimed past a nearer enemy: the loop meets that one first.
    {"EnemyBehindAnother", {{Body::Enemy, 3.0f, 10}, {Body::Enemy, 6.5f, 10}}, 1, 0},
};

INSTANTIATE_TEST_SUITE_P(Bodies, AimedPress, ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Values(30, 60, 120)),
                         [](const auto& p) {
                           return std::string(std::get<0>(p.param).name) + "At" + std::to_string(std::get<1>(p.param));
                         });

}  // namespace
}  // namespace Quorral::testing
