#include "game/player/lasso_receiver.h"

#include "engine/physics/physics.h"

namespace Quorral {

void LassoReceiver::onTriggerBegin(engine::Collider& other) {
  if (!active) return;
  if (((availableLayers >> other.node().layer()) & 1u) == 0) return;
  OnEnter.raise(other);
}

}  // namespace Quorral
