// JumpType: the kinds of jump a character can make between two waypoints. The value is what level
// data stores; every kind but NormalJump plays a custom jump whose animator number is value - 1.
#pragma once

#include <cstdint>

namespace Quorral {

enum class JumpType : std::int32_t {
  NormalJump = 0,
  ThroughTheObstacleFirst = 1,
  ThroughTheObstacleSecond = 2,
  FrontFlip = 3,
  JumpOver = 4,
  QuickRollToRun = 5,
};

}  // namespace Quorral
