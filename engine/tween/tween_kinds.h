// How each kind of tween reads its start values from its target and writes an eased progress to it.
#pragma once

#include "engine/tween/tween_record.h"

namespace engine {

// Captures the start values (the current state of the target); called once, when the tween starts.
void beginTween(TweenRecord& r);
// Writes the state at eased progress e (0 = start values, 1 = end values).
void applyTween(TweenRecord& r, float e);

}  // namespace engine
