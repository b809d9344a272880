// InputHandler: a marker component on the hero's root. It carries no fields and no behaviour; the
// lasso reads input itself. Kept so that scenes can name the node that owns the player's input.
#pragma once

#include "engine/core/core.h"

namespace Quorral {

class InputHandler : public engine::Component {};

}  // namespace Quorral
