// The game events the trace records, bound by component type as components start.
#pragma once

#include "app/trace.h"

namespace app {

// Also records haptics played.
void bindGameEvents(Trace& trace, engine::Engine& engine);

}  // namespace app
