#include "app/headless.h"

namespace app {

int runHeadless(engine::Engine& engine, const HeadlessOptions& options) {
  auto& input = engine.system<engine::Input>();
  for (long long f = 0; f < options.frames; ++f) {
    engine::InputSnapshot snapshot;
    snapshot.pointer.down = input.snapshot().pointer.down;
    snapshot.pointer.position = input.snapshot().pointer.position;
    if (options.beforeFrame && !options.beforeFrame(snapshot)) return 3;
    input.set(snapshot);
    engine.frame(options.frameSeconds);
    if (options.shouldStop && options.shouldStop()) break;
  }
  return 0;
}

}  // namespace app
