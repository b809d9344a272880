// The layer check's own test: two game folders that include each other must fail it.
#pragma once
#include "game/player/catches_enemies.h"
