// The layer check's own test: a game file that includes SDL must fail it.
#pragma once
#include <SDL.h>
