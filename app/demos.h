// Demos: small scenes that show one service at work (--demo NAME). Each builds its scene; the runner
// (windowed or headless) drives the frames.
#pragma once

#include "engine/core/scene.h"

namespace demos {
void buildRender(engine::Scene& scene);
void buildRenderBench(engine::Scene& scene);  // the render demo at 30 figures and 300 particles
void buildAnimation(engine::Scene& scene);
}  // namespace demos
