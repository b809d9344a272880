// InputRecorder: writes a session's input as an input script (--record FILE) that replays the session
// headless frame for frame: `quorral --headless --input FILE --seed S --window WxH`. The first line
// names the seed and screen to replay with; then one line per pointer down, pointer up and key, by
// frame number, positions as fractions of the screen. Moves while the pointer is held are not kept:
// the game reads the pointer only where it goes down and up.
#pragma once

#include <cstdint>
#include <string>

#include <glm/glm.hpp>

#include "app/output_file.h"
#include "engine/input/input.h"

namespace app {

class InputRecorder {
public:
  // Creates the file (a plain file only) and writes its first line; otherwise the problem names the file.
  OutputFile::Opened open(const std::string& path, std::uint64_t seed, glm::ivec2 screen, engine::Problems& problems);
  // False, with the problem added, if any line could not be written.
  bool close(engine::Problems& problems) { return file_.close(problems); }
  // The input of frame `frame` (the first frame is 1) on a screen of that size in pixels.
  void record(long long frame, const engine::InputSnapshot& snapshot, glm::vec2 screen);

private:
  OutputFile file_;
};

}  // namespace app
