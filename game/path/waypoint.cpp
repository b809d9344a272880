#include "game/path/waypoint.h"

#include "engine/render/debug_draw.h"

namespace Quorral {

void Waypoint::afterUpdate() {
  auto& dbg = engine().system<engine::DebugDraw>();
  if (!dbg.enabled() || !gizmosMesh) return;
  dbg.wireMesh(gizmosMesh->data(), node().worldMatrix(), {0, 1, 0, 1});
}

}  // namespace Quorral
