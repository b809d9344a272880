// LassoReceiver: the trigger volume at the flying loop. While Active it reports every collider that
// enters it on one of the catchable layers; the lasso switches it on at each throw and off at a catch.
#pragma once

#include <cstdint>

#include "engine/core/core.h"

namespace engine {
class Collider;
}

namespace Quorral {

class LassoReceiver : public engine::Component {
public:
  engine::Event<engine::Collider&> OnEnter;  // a catchable collider entered the volume
  std::uint32_t availableLayers = 0;          // layer mask of what can be caught

  bool Active() const { return active; }
  void SetActive(bool value) { active = value; }

  void onTriggerBegin(engine::Collider& other) override;

private:
  bool active = false;
};

}  // namespace Quorral
