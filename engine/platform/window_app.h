// Window app: runs an Engine in an SDL window with an OpenGL ES 3 context, real time and vsync.
// Fills the Input system from SDL events before each frame, draws the scene and the UI overlay after
// it, and can write a screenshot or run a drawing benchmark.
#pragma once

#include <functional>
#include <string>

#include "engine/core/engine.h"
#include "engine/input/input.h"

namespace engine {

struct WindowOptions {
  int width = 540;              // pixels, portrait by default
  int height = 960;             // pixels
  std::string title = "Quorral";
  std::string screenshotPath;   // empty: no screenshot; else a PNG of the frame shown at screenshotAt
  double screenshotAt = 0;      // seconds of real time after the first frame
  int benchFrames = 0;          // > 0: draw this many frames unthrottled, print "render: F fps, draw lists X ms", exit
  long long maxFrames = 0;      // 0 = until the window is closed
  int targetFrameRate = 60;     // frames per second asked for by the game
  std::function<void(InputSnapshot&)> beforeFrame;  // may add scripted input to the frame's snapshot
};

// Returns the process exit status (0 on a normal close).
int runWindowed(Engine& engine, const WindowOptions& options);

}  // namespace engine
