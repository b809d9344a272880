// The game events the trace records, bound by component type as components start.
#pragma once

#include "app/trace.h"

namespace app {

void bindGameEvents(Trace& trace);

}  // namespace app
