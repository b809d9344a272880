// Loader: the only component of the boot scene; it loads the game scene in place of the boot scene.
#pragma once

#include "engine/core/core.h"

namespace Quorral {

class Loader : public engine::Component {
public:
  static constexpr int GAME_SCENE_INDEX = 1;
  void start() override;
};

}  // namespace Quorral
