// Headless runner: no window and no GL; fixed 1/60 s frames as fast as the machine allows, input from
// a script, and a stop at a frame limit or at a named trace event.
#pragma once

#include <functional>
#include <string>

#include "engine/core/engine.h"
#include "engine/input/input.h"

namespace app {

struct HeadlessOptions {
  long long frames = 600;      // frame limit
  double frameSeconds = 1.0 / 60;
  // Fills the frame's input before it runs; returns false to stop with an error (EXIT_BAD_SCRIPT).
  std::function<bool(engine::InputSnapshot&)> beforeFrame;
  std::function<bool()> shouldStop;  // checked after each frame (e.g. --until)
  // Told the wall-clock and the CPU seconds of each frame's engine step (input feeding left out), for
  // benchmarks: on a machine busy with other work the CPU time is the steadier of the two.
  std::function<void(long long frame, double seconds, double cpuSeconds)> frameTook;
};

// Returns the process exit status.
int runHeadless(engine::Engine& engine, const HeadlessOptions& options);

}  // namespace app
