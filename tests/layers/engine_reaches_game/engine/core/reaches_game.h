// The layer check's own test: an engine file that includes the game must fail it.
#pragma once
#include "game/base/constants.h"
