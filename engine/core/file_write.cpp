#include "engine/core/file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace engine {

namespace {

std::string because(const char* what, int error) { return std::string(what) + " (" + std::strerror(error) + ")"; }

bool writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

bool writeFileAtomically(const std::string& given, std::string_view text, std::string& why) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Through a link to the file it names, so the link stays a link.
  fs::path path(given);
  if (fs::symlink_status(path, ec).type() == fs::file_type::symlink) {
    path = fs::weakly_canonical(path, ec);
    if (ec) {
      why = "is a link to nothing that can be written";
      return false;
    }
  }
  struct stat st {};
  mode_t mode = 0644;
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      why = "is a folder";
      return false;
    }
    if (!S_ISREG(st.st_mode)) {
      why = "is not a regular file (a device, a pipe or a socket)";
      return false;
    }
    mode = st.st_mode & 0777;
  }
  const std::string tmp = path.string() + ".writing-" + std::to_string(::getpid());
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, mode);
  if (fd < 0) {
    why = because("cannot be written", errno);
    return false;
  }
  const bool written = writeAll(fd, text) && ::fsync(fd) == 0;
  const int error = errno;
  ::close(fd);
  if (!written || ::rename(tmp.c_str(), path.c_str()) != 0) {
    why = because("cannot be written", written ? errno : error);
    ::unlink(tmp.c_str());
    return false;
  }
  // The rename lasts once the folder's entry is on disk.
  const std::string folder = path.has_parent_path() ? path.parent_path().string() : ".";
  if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace engine
