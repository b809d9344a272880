// Reading a file named from outside (data, saves, scripts) without trusting the name: only a regular
// file is read, nothing is opened that could block (a pipe, a device), and a file over the caller's
// size limit is refused before a byte is read.
//
//   engine::FileRead f = engine::readRegularFile(path, 1 << 20);
//   if (f.status != engine::FileRead::Status::Read) std::cerr << path << ": " << f.why << "\n";
#pragma once

#include <cstddef>
#include <string>

namespace engine {

struct FileRead {
  enum class Status {
    Read,        // text holds the whole file
    Missing,     // nothing there
    NotRegular,  // a folder, a device, a pipe or a socket: never opened for reading
    TooBig,      // larger than the limit: not read
    Failed,      // there but unreadable (errorNumber says why: permission, I/O)
  };
  Status status = Status::Missing;
  std::string text;
  std::string why;      // for messages: "is a folder", "cannot be read (Permission denied)", ...
  int errorNumber = 0;  // errno of a failure
  bool isFolder = false;
};

FileRead readRegularFile(const std::string& path, std::size_t maxBytes);

}  // namespace engine
