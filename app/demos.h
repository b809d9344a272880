// Demos: small scenes that show one service at work (--demo NAME). Each builds its scene; the runner
// (windowed or headless) drives the frames.
#pragma once

#include <string>

#include "engine/core/scene.h"

namespace demos {
void buildRender(engine::Scene& scene);
void buildRenderBench(engine::Scene& scene);  // the render demo at 30 figures and 300 particles
void buildAnimation(engine::Scene& scene);  // QUORRAL_DEMO_CLIP=NAME: buildAnimationClip instead
// One clip close up on every figure that plays it; holdAt >= 0 holds the pose that many seconds in.
void buildAnimationClip(engine::Scene& scene, const std::string& clip, float holdAt);
void buildHazards(engine::Scene& scene);  // every fighting kind and hazard at one stop
// The game's three windows in turn, built over the sandbox level (data/levels/sandbox.json).
void buildScreens(engine::Scene& scene);
}  // namespace demos
