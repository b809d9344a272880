// The layer check's own test: a game file that includes the app must fail it.
#pragma once
#include "app/session.h"
