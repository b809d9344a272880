// The game events the trace records, bound by component type as components start: each under the
// name its event was declared with (app/trace_records.h).
#pragma once

#include <string>
#include <vector>

#include "app/trace.h"

namespace app {

// Also records haptics and sounds played (Audio.Played, Audio.Stopped).
void bindGameEvents(Trace& trace, engine::Engine& engine);

// The name of every record a run can write (what --until may wait for).
const std::vector<std::string>& traceEventNames();

}  // namespace app
