// OutputFile: a file a run writes line by line (--trace, --record), at a path named from outside. Only
// a plain file is written: a folder, a device, a pipe or a socket is refused without being opened, so
// nothing blocks and nothing else is written to. Each line goes to the file at once (a kill keeps every
// line before it), and the first write that fails is kept for close() to report. The path "-" is the
// standard output.
#pragma once

#include <string>

#include "engine/data/data.h"

namespace app {

inline constexpr const char* kStandardOutput = "-";

class OutputFile {
public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  enum class Opened { Yes, Refused, Failed };  // Refused: not a plain file; Failed: it could not be created
  // `what` names the output in messages ("the trace"); on failure the problem is "PATH: cannot write WHAT (why)".
  Opened open(const std::string& path, const std::string& what, engine::Problems& problems);
  bool isOpen() const { return fd_ >= 0; }

  void line(const std::string& text);  // a newline is added
  // Closes the file; false, with the problem added, if any line could not be written. Nothing to do if
  // not open.
  bool close(engine::Problems& problems);

private:
  int fd_ = -1;
  std::string path_;
  std::string what_;
  int writeError_ = 0;  // errno of the first line that could not be written
};

}  // namespace app
