// Destroyer: a removal volume. Whatever enters it is destroyed; an enemy entering through a collider
// on the enemy layer is killed first.
#pragma once

#include "engine/core/core.h"

namespace engine {
class Collider;
}

namespace Quorral {

class Destroyer : public engine::Component {
public:
  void onTriggerBegin(engine::Collider& other) override;
};

}  // namespace Quorral
