#include "engine/core/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

namespace {

FileRead failed(FileRead::Status status, std::string why, int error = 0) {
  FileRead r;
  r.status = status;
  r.why = std::move(why);
  r.errorNumber = error;
  return r;
}

// Why a file of this kind and size is not read; Read when it is fine.
FileRead judge(const struct stat& st, std::size_t maxBytes) {
  if (S_ISDIR(st.st_mode)) {
    FileRead r = failed(FileRead::Status::NotRegular, "is a folder");
    r.isFolder = true;
    return r;
  }
  if (!S_ISREG(st.st_mode)) return failed(FileRead::Status::NotRegular, "is not a regular file (a device, a pipe or a socket)");
  if (static_cast<unsigned long long>(st.st_size) > maxBytes)
    return failed(FileRead::Status::TooBig, "is " + std::to_string(st.st_size) + " bytes, more than the " +
                                                std::to_string(maxBytes) + " it may hold");
  return FileRead{FileRead::Status::Read, {}, {}, 0, false};
}

std::string because(const char* what, int error) { return std::string(what) + " (" + std::strerror(error) + ")"; }

}  // namespace

FileRead readRegularFile(const std::string& path, std::size_t maxBytes) {
  if (path.find('\0') != std::string::npos) return failed(FileRead::Status::Failed, "cannot be opened (a NUL byte in the name)", EINVAL);
  // Look before opening: opening a device or a pipe can block or have effects of its own.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    const int e = errno;
    if (e == ENOENT || e == ENOTDIR) return failed(FileRead::Status::Missing, "does not exist", e);
    return failed(FileRead::Status::Failed, because("cannot be read", e), e);
  }
  if (FileRead r = judge(st, maxBytes); r.status != FileRead::Status::Read) return r;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    const int e = errno;
    if (e == ENOENT) return failed(FileRead::Status::Missing, "does not exist", e);
    return failed(FileRead::Status::Failed, because("cannot be read", e), e);
  }
  // The name may have been pointed elsewhere between the look and the open: judge what was opened.
  FileRead r = ::fstat(fd, &st) != 0 ? failed(FileRead::Status::Failed, because("cannot be read", errno), errno) : judge(st, maxBytes);
  if (r.status == FileRead::Status::Read) {
    r.text.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    char extra = 0;
    for (;;) {
      const bool full = done >= r.text.size();
      const ssize_t n = ::read(fd, full ? &extra : r.text.data() + done, full ? 1 : r.text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        r = failed(FileRead::Status::Failed, because("cannot be read", errno), errno);
        break;
      }
      if (n == 0) break;
      if (full) {  // it grew while we read: take it only within the limit
        if (r.text.size() + 1 > maxBytes) {
          r = failed(FileRead::Status::TooBig, "grew past the " + std::to_string(maxBytes) + " bytes it may hold");
          break;
        }
        r.text.push_back(extra);
        r.text.resize(r.text.size() + 4096 > maxBytes ? maxBytes : r.text.size() + 4096);
        done += 1;
        continue;
      }
      done += static_cast<std::size_t>(n);
    }
    if (r.status == FileRead::Status::Read) r.text.resize(done);
  }
  ::close(fd);
  return r;
}

}  // namespace engine
