// What the designers' overlay shows of physics and the lasso, shared by levels and the code-built
// sandbox: every collider by its layer (triggers cyan), and the lasso's aimed point, throw target and
// catching sphere while it flies.
#pragma once

#include "engine/core/core.h"

namespace engine {
class DebugDraw;
}

namespace Quorral {
class Lasso;
}

namespace Quorral::content {

void drawColliders(engine::Scene& scene, engine::DebugDraw& draw);
void drawLassoAim(const Lasso& lasso, engine::DebugDraw& draw);

}  // namespace Quorral::content
