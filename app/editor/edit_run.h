// quorral edit FILE: the level editor's run. In a window (1280x800 unless --window says otherwise) the
// designer edits, play-tests in the same window (Escape comes back) and asks the bot; headless
// (--headless --input SCRIPT) the script does the same and the run ends when the script has run out,
// and any check of the bot it started has answered (or after --frames N). --trace writes the edit
// scene's records and the editor's own (Editor.*).
#pragma once

#include "app/options.h"

namespace app {

// The exit status: 0, 1 an I/O error (the file cannot be read, the trace cannot be written), 2 a
// refused file (not JSON, or --new over one that exists), 3 a bad script.
int runEditor(const Options& options);

}  // namespace app
