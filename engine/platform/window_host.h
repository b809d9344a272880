// WindowHost (desktop only): one window that runs engines in turn, as the level editor does when it
// hands its window to a play-test and takes it back. run() is the window loop of runWindowed for one
// engine; it returns when the frame's input asks to quit, after maxFrames, a screenshot or a bench,
// and may be called again, with the same engine or another.
//
//   auto host = engine::WindowHost::open(options, why);
//   host->run(editEngine, editOptions);   // until the editor asks for a play-test
//   host->run(playEngine, playOptions);   // until Escape
#pragma once

#include <memory>
#include <string>

#include "engine/platform/window_app.h"

namespace engine {

class WindowHost {
public:
  // Null with `why` printed when no window can be opened (no display, no GL ES 3 context).
  static std::unique_ptr<WindowHost> open(const WindowOptions& options);
  ~WindowHost();
  int run(Engine& engine, const WindowOptions& options);
  // The last run ended with its screenshot written.
  bool tookScreenshot() const;

  struct Impl;

private:
  explicit WindowHost(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
