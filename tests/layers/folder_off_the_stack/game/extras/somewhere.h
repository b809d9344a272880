// The layer check's own test: a game folder the stack does not place must fail it.
#pragma once
#include "game/base/constants.h"
