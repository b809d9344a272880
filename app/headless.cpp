#include "app/headless.h"

#include <chrono>
#include <ctime>

#include "app/exit_status.h"

namespace app {

int runHeadless(engine::Engine& engine, const HeadlessOptions& options) {
  auto& input = engine.system<engine::Input>();
  for (long long f = 0; f < options.frames; ++f) {
    engine::InputSnapshot snapshot;
    snapshot.pointer.down = input.snapshot().pointer.down;
    snapshot.pointer.position = input.snapshot().pointer.position;
    if (options.beforeFrame && !options.beforeFrame(snapshot)) return EXIT_BAD_SCRIPT;
    input.set(snapshot);
    if (options.frameTook) {
      const auto began = std::chrono::steady_clock::now();
      const std::clock_t cpuBegan = std::clock();
      engine.frame(options.frameSeconds);
      const double cpu = static_cast<double>(std::clock() - cpuBegan) / CLOCKS_PER_SEC;
      const std::chrono::duration<double> took = std::chrono::steady_clock::now() - began;
      options.frameTook(static_cast<long long>(engine.time().frameCount), took.count(), cpu);
    } else {
      engine.frame(options.frameSeconds);
    }
    if (options.shouldStop && options.shouldStop()) break;
  }
  return EXIT_DONE;
}

}  // namespace app
