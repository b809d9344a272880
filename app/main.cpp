#include <cstdio>
#include "engine/core/core.h"
int main() { engine::Engine e; for (int i = 0; i < 10; ++i) e.frame(1.0 / 60); std::puts("ok"); }
