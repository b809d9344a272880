// The game's own level manager and game controller: the flow of level_manager.h and main_controller.h
// over the game's Level, CameraController and TimeManager.
#pragma once

#include "game/base/time_manager.h"
#include "game/camera/camera_controller.h"
#include "game/flow/level.h"
#include "game/flow/level_manager.h"
#include "game/flow/main_controller.h"
#include "game/player/character.h"
#include "game/player/lasso.h"

namespace Quorral {

class LevelManager final : public BasicLevelManager<Level> {};

class MainController final : public BasicMainController<Level, CameraController, TimeManager> {};

}  // namespace Quorral
