#include "engine/physics/collision.h"

#include "engine/physics/collider.h"

namespace engine {

Node& Collision::otherNode() const { return otherCollider->node(); }

}  // namespace engine
