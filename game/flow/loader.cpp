#include "game/flow/loader.h"

namespace Quorral {

void Loader::start() { engine().loadScene(GAME_SCENE_INDEX); }

}  // namespace Quorral
