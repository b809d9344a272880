// F1 in the sandbox: the designers' overlay draws its colliders, and nothing while it is off.
#include <gtest/gtest.h>

#include "game/flow/progress_store.h"

#include "engine/core/core.h"
#include "engine/render/debug_draw.h"
#include "engine/store/store.h"
#include "game/content/sandbox.h"

namespace Quorral::content {
namespace {

TEST(SandboxOverlay, DrawsTheCollidersOnlyWhileOn) {
  engine::Store store;
  Quorral::ProgressStore bound(store);
  std::string error;
  auto data = loadSandboxData(error);
  ASSERT_TRUE(data.has_value()) << error;
  {
    engine::Engine e(1);
    buildSandbox(e.scene(), *data);
    auto& dbg = e.system<engine::DebugDraw>();
    e.frame(1.0 / 60);
    EXPECT_TRUE(dbg.lines().empty());
    dbg.setEnabled(true);
    e.frame(1.0 / 60);
    // Six enemies, four props, the ground, the pit and the hero: well over a hundred lines.
    EXPECT_GT(dbg.lines().size(), 100u);
  }
}

}  // namespace
}  // namespace Quorral::content
