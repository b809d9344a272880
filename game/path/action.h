// Action: the base of scripted waypoint actions. The gameplay handler calls Enable() once when the leg
// of the owning waypoint opens an encounter with at least one living enemy, and Disable() once when
// that encounter ends with all its enemies killed (never when the character dies first). A kind may be
// enabled again later. The base does nothing either way.
#pragma once

#include "engine/core/core.h"

namespace Quorral {

class Action : public engine::Component {
public:
  virtual void Enable() {}
  virtual void Disable() {}
};

}  // namespace Quorral
