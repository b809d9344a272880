#include "app/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace app {

namespace {

// Why a file of this kind is not written; empty for a plain file.
std::string notPlain(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return "it is a folder";
  if (S_ISFIFO(st.st_mode)) return "it is a pipe, not a plain file";
  if (!S_ISREG(st.st_mode)) return "it is a device or a socket, not a plain file";
  return "";
}

}  // namespace

OutputFile::~OutputFile() {
  if (fd_ >= 0) ::close(fd_);
}

OutputFile::Opened OutputFile::open(const std::string& path, const std::string& what, engine::Problems& problems) {
  auto cannot = [&](const std::string& why, Opened how) {
    problems.add(path, "", "cannot write " + what + " (" + why + ")");
    return how;
  };
  if (path == kStandardOutput) {
    // Already open, and the caller's to choose: a terminal, a pipe, a page's console.
    fd_ = ::dup(STDOUT_FILENO);
    if (fd_ < 0) return cannot(std::strerror(errno), Opened::Failed);
    path_ = "standard output";
    what_ = what;
    writeError_ = 0;
    return Opened::Yes;
  }
  if (path.find('\0') != std::string::npos) return cannot("a NUL byte in the name", Opened::Refused);
  // Look before opening: opening a device or a pipe can block or have effects of its own.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (std::string why = notPlain(st); !why.empty()) return cannot(why, Opened::Refused);
  }
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  if (fd < 0) return cannot(std::strerror(errno), Opened::Failed);
  // The name may have been pointed elsewhere between the look and the open: judge what was opened.
  auto drop = [&](const std::string& why, Opened how) {
    ::close(fd);
    return cannot(why, how);
  };
  if (::fstat(fd, &st) != 0) return drop(std::strerror(errno), Opened::Failed);
  if (std::string why = notPlain(st); !why.empty()) return drop(why, Opened::Refused);
  if (::ftruncate(fd, 0) != 0) return drop(std::strerror(errno), Opened::Failed);
  fd_ = fd;
  path_ = path;
  what_ = what;
  writeError_ = 0;
  return Opened::Yes;
}

void OutputFile::line(const std::string& text) {
  if (fd_ < 0 || writeError_ != 0) return;
  const std::string whole = text + '\n';
  std::size_t done = 0;
  while (done < whole.size()) {
    const ssize_t n = ::write(fd_, whole.data() + done, whole.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      writeError_ = n < 0 ? errno : EIO;
      return;
    }
    done += static_cast<std::size_t>(n);
  }
}

bool OutputFile::close(engine::Problems& problems) {
  if (fd_ < 0) return true;
  if (::close(fd_) != 0 && writeError_ == 0) writeError_ = errno;
  fd_ = -1;
  if (writeError_ == 0) return true;
  problems.add(path_, "", what_ + " could not be written (" + std::strerror(writeError_) + ")");
  return false;
}

}  // namespace app
