// Session: one run of the game as the command line asks for it: the store, the engine with its
// scenes, the scripted input and the trace. main() makes one and runs it; tests do the same in-process.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "app/draw_check.h"
#include "app/exit_status.h"
#include "app/draw_log.h"
#include "app/graphics_settings.h"
#include "app/input_recorder.h"
#include "app/input_script.h"
#include "app/level_run.h"
#include "app/options.h"
#include "app/trace.h"
#include "engine/core/engine.h"
#include "engine/platform/window_host.h"

#include "engine/core/startup.h"
#include "engine/store/store.h"
#include "game/base/progress_store.h"

namespace app {

// Points a script's names at a scene as the game's runs do: nodes through its main camera, UI elements
// by their path.
void locateInScene(InputScript& script, engine::Engine& engine);

class Session {
public:
  explicit Session(const Options& options);
  ~Session();

  // Reads the script and data and builds the boot scene. False, with the problem added, when it cannot
  // start; exitCode() tells the status to leave with (app/exit_status.h).
  bool prepare(engine::Problems& problems);
  // The same in steps (a file read in each), for a platform that spreads them over time: the first to
  // fail adds its problem and sets exitCode(). `problems` must outlive the steps.
  void queuePreparation(engine::Startup& startup, engine::Problems& problems);
  int exitCode() const { return exitCode_; }

  // Headless: the run also stops at the first trace event of any of these names (call before prepare).
  void stopOn(std::vector<std::string> events) { stopEvents_ = std::move(events); }

  // Headless: told each frame's number and the wall-clock and CPU seconds of its engine step (benchmarks).
  void timeFrames(std::function<void(long long frame, double seconds, double cpuSeconds)> took) { frameTook_ = std::move(took); }

  // Every frame's input comes from `feed` (in place of --input; false stops the run as a script error),
  // and Escape ends the run headless too: the level editor's play-test, fed by the editor's script.
  void takeInput(std::function<bool(engine::InputSnapshot&)> feed) { feed_ = std::move(feed); }

  int runHeadless();
  // In a window of its own, or in `host`'s (the level editor's play-test).
  int runWindowed(engine::WindowHost* host = nullptr);

  engine::Engine& engine() { return *engine_; }
  Trace* trace() { return trace_.get(); }

private:
  bool prepareRun(engine::Startup& startup, engine::Problems& problems);
  bool prepareEngine(engine::Startup& startup, engine::Problems& problems);
  bool prepareInput(engine::Problems& problems);
  void queueScreen(engine::Startup& startup);
  void queuePrefetch(engine::Startup& startup, const std::vector<std::string>& levels);
  bool queueLevels(engine::Startup& startup, engine::Problems& problems);
  bool levelsFailed(LevelRun::Loaded loaded, const engine::Problems& found, const std::string& failure,
                    engine::Problems& problems);
  bool outputsApart(engine::Problems& problems) const;
  bool opened(OutputFile::Opened how);  // sets the exit status of an output that could not be opened
  bool feedScript(engine::InputSnapshot& snapshot);
  int finishRun(int status);  // the exit status, once the trace is closed
  bool feedInput(engine::InputSnapshot& snapshot);
  bool feedAndRecord(engine::InputSnapshot& snapshot);
  void emitRun();
  // The trace's last line: how many frames ran and why the run stopped.
  void emitEnd(const std::string& reason);
  PlayStyle botStyle() const { return options_.human ? PlayStyle::human() : PlayStyle{}; }
  Quality chooseQuality() const;
  engine::RenderSettings renderSettings(Quality quality) const;

  Options options_;
  std::unique_ptr<engine::Store> store_;
  std::unique_ptr<Quorral::ProgressStore> boundStore_;  // the game's saved progress reads store_
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<Trace> trace_;
  std::optional<InputScript> script_;
  std::optional<Autoplay> autoplay_;
  std::optional<LevelRun> level_;
  std::unique_ptr<InputRecorder> recorder_;
  std::unique_ptr<DrawLog> drawLog_;
  std::unique_ptr<DrawCheck> drawCheck_;
  std::vector<std::string> stopEvents_;
  std::function<void(long long, double, double)> frameTook_;
  std::function<bool(engine::InputSnapshot&)> feed_;
  bool untilReached_ = false;
  std::string stoppedBy_;  // the event that reached a stop
  bool escapePressed_ = false;
  bool scriptFailed_ = false;
  int exitCode_ = EXIT_DONE;
  Quality quality_ = Quality::High;
};

}  // namespace app
