// The level a play-test plays from a waypoint. The game's Setup always starts at waypoint 0, so the
// copy starts there instead: the waypoints before it are dropped, with the enemies that only they
// fought (those encounters lie behind) and the tutorial (the lesson of the level's start); the
// character starts at the waypoint and the opening view moves with it.
#pragma once

#include <optional>
#include <string>

#include "app/editor/level_document.h"

namespace app::editor {

// Nullopt with `why` set when there is no such waypoint or none after it to travel to.
std::optional<OrderedJson> playCopyFrom(const OrderedJson& level, std::size_t waypoint, std::string& why);

}  // namespace app::editor
