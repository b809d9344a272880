// The sounds the screen's controls make themselves: a button's tap and a switch's click.
#pragma once

namespace Quorral {

inline constexpr const char* TAP_SOUND = "button_tap";
inline constexpr const char* SWITCH_SOUND = "switch_toggle";

}  // namespace Quorral
