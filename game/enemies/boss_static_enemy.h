// BossStaticEnemy: the boss that guards a stop. Only its kind is known for now (the lasso refuses to
// catch a boss); its fight comes with the shooting enemies.
#pragma once

#include "game/enemies/enemy.h"

namespace Quorral {

class BossStaticEnemy : public Enemy {};

}  // namespace Quorral
