// Enums: small enumerations shared by the game's components.
#pragma once

namespace Quorral {

enum class Axis { X = 0, Y = 1, Z = 2 };

}  // namespace Quorral
