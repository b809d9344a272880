// The layer check's own test: the other half of the round (this include points down, so it passes).
#pragma once
#include "game/enemies/hurts_the_character.h"
