// The game events the trace records, bound by component type as components start: each under the
// name its event was declared with (app/trace_records.h).
#pragma once

#include <string>
#include <vector>

#include "app/trace.h"
#include "game/enemies/enemy.h"

namespace app {

// Also records haptics and sounds played (Audio.Played, Audio.Stopped).
void bindGameEvents(Trace& trace, engine::Engine& engine);

// A blow as the trace writes it: "cause", and "by" (the striking body as designers name it: the enemy
// a bone belongs to) and "speed" when a body struck.
nlohmann::json describeBlow(const Quorral::KillCause& cause);

// The name of every record a run can write (what --until may wait for).
const std::vector<std::string>& traceEventNames();

}  // namespace app
