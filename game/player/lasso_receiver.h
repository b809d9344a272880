// LassoReceiver: the catching volume of the flying loop, a sphere of `radius`. The lasso sweeps it
// along the loop's path every frame of the flight, so a fast loop cannot skip a body between two
// physics steps; while Active it reports every collider on a catchable layer it meets, in the order
// met. The lasso switches it on at each throw and off at a catch.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/core.h"

namespace engine {
class Collider;
}

namespace Quorral {

class LassoReceiver : public engine::Component {
public:
  engine::Event<engine::Collider&> OnEnter;  // a catchable collider entered the volume
  std::uint32_t availableLayers = 0;          // layer mask of what can be caught
  float radius = 0.5f;                        // world units (scene setting)

  bool Active() const { return active; }
  void SetActive(bool value) { active = value; }

  struct Met {
    engine::Ref<engine::Collider> collider;
    glm::vec3 centre{0};  // where the volume's centre was when it met the collider
  };
  // What the volume meets on its way from `from` to `to`, nearest first; nothing while not Active.
  std::vector<Met> Sweep(const glm::vec3& from, const glm::vec3& to);
  // Raises OnEnter with a collider the volume met, if Active and the collider is on a catchable layer.
  void Report(engine::Collider& collider);

private:
  bool active = false;
};

}  // namespace Quorral
