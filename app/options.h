// The command line of the quorral executable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/graphics_settings.h"

namespace app {

// The service demos of --demo NAME.
enum class Demo { None, Render, Animation, Hazards, Screens };
// Its NAME ("render"), as the command line and the trace's "run" record give it; empty for None.
std::string_view demoName(Demo demo);

struct Options {
  bool headless = false;         // no window, no GL, fixed 1/60 s frames as fast as possible
  long long frames = 0;          // stop after this many frames; 0 = no limit (headless: 600)
  std::uint64_t seed = 1;        // the one random source
  std::string savePath;          // the progress file
  bool saveGiven = false;        // named with --save (else the game's own default)
  int windowWidth = 540;         // pixels (the editor: 1280)
  int windowHeight = 960;        // pixels (the editor: 800)
  std::string screenshotPath;    // windowed: write a PNG of the frame shown at screenshotAt, then exit
  double screenshotAt = 0;       // seconds
  Demo demo = Demo::None;        // --demo NAME
  int benchFrames = 0;           // windowed demo benchmark
  bool sandbox = false;          // the lasso sandbox instead of the game
  std::string inputPath;         // scripted input (JSON lines)
  std::string tracePath;         // trace of game events (JSON lines)
  std::string recordPath;        // the session's input, written as a replayable input script
  std::string untilEvent;        // headless: stop at the first trace event of this name
  bool fixedFrames = false;      // windowed: every frame advances 1/60 s, as headless runs do
  bool autoplay = false;         // the bot plays, through the same input a player has
  bool human = false;            // the bot (--autoplay, balance) plays at a competent player's pace
  std::string level;             // --level NAME|FILE: this level in place of the stored one
  bool watch = false;            // windowed --level FILE: reread and replay the level when the file changes
  bool overlay = false;          // the designers' overlay on from the start (F1 toggles it in a window)
  bool noEdgeSmoothing = false;  // windowed: draw the 3D frame's edges as they fall
  bool noShadows = false;        // windowed: no shadows, whatever the quality
  std::optional<Quality> quality;  // --quality: this run's, and remembered for the next
  bool check = false;            // quorral check [PATH...]: check level and archetype files, run nothing
  std::vector<std::string> checkPaths;
  bool balance = false;          // quorral balance: the bot plays every level of the index, a table of how it went
  int balanceTries = 5;          // per level
  int balanceJobs = 0;           // tries side by side; 0: one per core
  std::string balanceIndex;      // default data/levels/index.json
  bool edit = false;             // quorral edit FILE: the level editor
  bool editNew = false;          // --new: FILE does not exist yet; it starts as a ground, a start and an end
  std::string editFile;          // a level of data/levels by name, or any level file
};

// Parses argv. Returns the options, or an exit status after printing help, the version, or one line
// naming a bad option.
struct ParseResult {
  std::optional<Options> options;
  int exitCode = 0;
};
ParseResult parseOptions(int argc, char** argv);

}  // namespace app
