// Destroyer: a removal volume. Whatever enters it is destroyed, whole: a part of an enemy takes the
// whole figure with it, a part of a loose body the whole body, so nothing is left drawn in a rest
// pose or stretched to a bone that is gone. An enemy entering through a collider on the enemy layer
// is killed first.
//
// WorldBounds: the level's bounds, removing as a removal volume does whatever moving body has left
// them (hurled past the ground, fallen off it), so nothing flies on, simulated and drawn, far away.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/core.h"

namespace engine {
class Collider;
class RigidBody;
}

namespace Quorral {

class Destroyer : public engine::Component {
public:
  // Raised with the node about to be destroyed (the whole figure or body), once per node.
  engine::NamedEvent<"Destroyer.OnRemoved", engine::Node&> OnRemoved;

  void onTriggerBegin(engine::Collider& other) override;

protected:
  // `part`: a collider's or a body's node; `body`: the body it rides on, if any.
  void remove(engine::Node& part, engine::RigidBody* body);
};

class WorldBounds : public Destroyer {
public:
  glm::vec3 min{-1e6f}, max{1e6f};  // world metres

  // Looks at the bodies every few physics steps: a body a moment past the bounds harms nothing.
  void fixedStep() override;

private:
  int stepsToLook_ = 0;
};

}  // namespace Quorral
