// Destroyer: a removal volume. Whatever enters it is destroyed, whole: a part of an enemy takes the
// whole figure with it, a part of a loose body the whole body, so nothing is left drawn in a rest
// pose or stretched to a bone that is gone. An enemy entering through a collider on the enemy layer
// is killed first.
#pragma once

#include "engine/core/core.h"

namespace engine {
class Collider;
}

namespace Quorral {

class Destroyer : public engine::Component {
public:
  // Raised with the node about to be destroyed (the whole figure or body), once per node.
  engine::Event<engine::Node&> OnRemoved;

  void onTriggerBegin(engine::Collider& other) override;
};

}  // namespace Quorral
