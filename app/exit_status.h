// The exit statuses of the quorral executable: a public table (README.md, "Exit status") that
// scripts, CI and the web page's tests read, so each has one name here and the code uses the names.
#pragma once

namespace app {

enum ExitStatus : int {
  EXIT_DONE = 0,
  EXIT_DATA_ERROR = 1,   // a broken or missing data file of the game (not a level's), a trace or a
                         // recording that could not be created or written, a window that could not open
  EXIT_REFUSED = 2,      // a bad flag, a refused path, a level or level index that cannot be read;
                         // `check`: a problem found
  EXIT_BAD_SCRIPT = 3,   // an input script that cannot be read, or that names what is not in the scene
  EXIT_NOT_EVERY_LEVEL_WON = 1,  // `balance` only: some level of the index was never won
};

}  // namespace app
