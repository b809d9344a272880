/*
 * Keeps integer values in memory and mirrors them to a text file that is read once, at
 * construction. Saving goes through a temporary file: write, flush, rename over the real file,
 * then make the folder entry last, either here or through the installed hook. A change counter
 * ties these steps together, so that a save clears the unsaved mark only if nothing changed after
 * it was written. Files that cannot be used are renamed out of the way instead of being
 * overwritten by the next save.
 */
#include "engine/store/store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>

#include "engine/store/store_format.h"

namespace engine {

namespace {

// Far more than any progress file; a bigger one is not ours.
constexpr std::size_t kMaxFileBytes = 1 << 20;

std::string errnoText() { return std::strerror(errno); }

// Reads the whole file. Returns false with the reason when it exists but cannot be read; a missing
// file is not an error (missing = true).
bool readFile(const std::filesystem::path& path, std::string& out, bool& missing, std::string& why) {
  missing = false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // ENOTDIR means that a parent in the path is a plain file, so the saved file cannot exist
    // either.
    missing = errno == ENOENT || errno == ENOTDIR;  // nothing saved there yet
    why = errnoText();
    return false;
  }
  char buf[4096];
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = errnoText();
      ok = false;
      break;
    }
    if (n == 0) break;
    out.append(buf, static_cast<std::size_t>(n));
    // Checked after each append, so reading stops at most one buffer past the limit; a file of
    // exactly 1048576 bytes still passes.
    if (out.size() > kMaxFileBytes) {
      why = "larger than " + std::to_string(kMaxFileBytes) + " bytes";
      ok = false;
      break;
    }
  }
  ::close(fd);
  return ok;
}

// write() may take only part of the data: if 3000 of 5000 bytes went out, the next call starts at
// byte 3000 with 2000 left. A result of 0 counts as failure, so the loop cannot spin without
// progress.
bool writeAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The rename itself only lasts once the folder's entry is on disk.
bool syncFolder(const std::filesystem::path& folder) {
  // A bare file name such as "progress" has an empty parent path, which open() would reject, so
  // the current folder stands in for it.
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

std::string timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
  return buf;
}

void complain(const std::string& line) { std::fprintf(stderr, "quorral: %s\n", line.c_str()); }

}  // namespace

Store::Store(std::filesystem::path file) : path_(std::move(file)) { load(); }

// A hook may still hold a completion callback; the flag is shared with it, outlives this object
// and tells it not to touch the Store.
Store::~Store() { *alive_ = false; }

std::filesystem::path Store::defaultPath() {
  // A relative or empty XDG_DATA_HOME is ignored, so the location does not depend on the working
  // directory while HOME is set.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
    return std::filesystem::path(xdg) / "quorral" / "progress";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "quorral" / "progress";
  return "progress";
}

// Appends to the whole name, so "progress" becomes "progress.tmp" in the same folder; rename()
// needs both names on one filesystem.
std::filesystem::path Store::tempPathFor(const std::filesystem::path& file) {
  std::filesystem::path tmp = file;
  tmp += ".tmp";
  return tmp;
}

int Store::getInt(const std::string& key, int defaultValue) const {
  auto it = values_.find(key);
  return it == values_.end() ? defaultValue : it->second;
}

void Store::setInt(const std::string& key, int value) {
  if (!store_format::validKey(key)) {
    assert(false && "store keys are printable ASCII without '=' or spaces");
    return;
  }
  // For a new key the value is already stored here, so only `added` reveals the change; for an
  // existing key the old value is still there to compare. Writing an equal value leaves the
  // counter alone but still raises onWrite.
  auto [it, added] = values_.try_emplace(key, value);
  if (added || it->second != value) {
    unsaved_ = true;
    ++changes_;
  }
  it->second = value;
  onWrite.raise(key, value);
}

bool Store::hasKey(const std::string& key) const { return values_.count(key) != 0; }

void Store::load() {
  // A temporary file is what a save killed before its rename leaves; the real file is still whole.
  std::error_code ec;
  std::filesystem::remove(tempPathFor(path_), ec);

  std::string text, why;
  bool missing = false;
  if (!readFile(path_, text, missing, why)) {
    if (!missing) setAside("cannot be read (" + why + ")");
    return;
  }
  if (text.empty()) {
    setAside("is empty");
    return;
  }
  store_format::Parsed parsed = store_format::parse(text);
  // Assigned before setAside(), whose message depends on whether values_ is empty.
  values_ = std::move(parsed.values);
  if (!parsed.problem.empty()) setAside("is damaged (" + parsed.problem + ")");
}

void Store::setAside(const std::string& reason) {
  std::filesystem::path aside = path_;
  aside += ".damaged-" + timestamp();
  std::error_code ec;
  // rename() would replace an existing file, so a name already taken gets "-2", then "-3" and so
  // on.
  for (int n = 2; std::filesystem::exists(aside, ec); ++n) {
    aside = path_;
    aside += ".damaged-" + timestamp() + "-" + std::to_string(n);
  }
  std::filesystem::rename(path_, aside, ec);
  const std::string kept = values_.empty() ? "starting from defaults" : "keeping the values that could be read";
  if (ec)
    complain("saved progress " + path_.string() + " " + reason + "; could not move it aside (" + ec.message() +
             "); " + kept);
  else
    complain("saved progress " + path_.string() + " " + reason + "; moved it to " + aside.string() + "; " + kept);
}

bool Store::save() {
  if (path_.empty()) {
    // With no path there is nothing to write, yet the unsaved mark is cleared and onSaved raised
    // as for a real save.
    saved(true, changes_);
    return true;
  }
  const std::filesystem::path folder = path_.parent_path();
  const std::filesystem::path tmp = tempPathFor(path_);
  std::error_code ec;
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  if (ec) {
    complain("cannot save progress: cannot create folder " + folder.string() + " (" + ec.message() + ")");
    return false;
  }

  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    complain("cannot save progress: cannot create " + tmp.string() + " (" + errnoText() + ")");
    return false;
  }
  // The data must be on disk before the rename; otherwise a power cut could leave the real name
  // pointing at an incomplete file.
  const bool written = writeAll(fd, store_format::format(values_)) && ::fsync(fd) == 0;
  const std::string writeError = errnoText();
  const bool closed = ::close(fd) == 0;
  if (!written || !closed) {
    complain("cannot save progress: cannot write " + tmp.string() + " (" + writeError + ")");
    std::filesystem::remove(tmp, ec);
    return false;
  }
  if (::rename(tmp.c_str(), path_.c_str()) != 0) {
    complain("cannot save progress: cannot replace " + path_.string() + " (" + errnoText() + ")");
    std::filesystem::remove(tmp, ec);
    return false;
  }
  if (!persist_) {
    if (!syncFolder(folder)) {
      complain("saved progress to " + path_.string() + " but could not flush its folder (" + errnoText() + ")");
      return false;
    }
    saved(true, changes_);
    return true;
  }
  // The hook may report during the call below or long after save() has returned, so the result
  // lives in shared storage rather than on the stack. If no report has come by the return, save()
  // answers true and saved() runs later.
  auto reported = std::make_shared<std::optional<bool>>();
  persist_(folder, [this, alive = alive_, changesSaved = changes_, reported](bool lasting) {
    *reported = lasting;
    if (*alive) saved(lasting, changesSaved);
  });
  return reported->value_or(true);
}

// Example: a save starts with changes_ at 5 and a setInt() raises it to 6 before the report
// arrives. 6 differs from 5, so unsaved_ stays true, while onSaved is still raised for the older
// state that did reach storage.
void Store::saved(bool lasting, std::uint64_t changesSaved) {
  if (!lasting) {
    complain("saved progress to " + path_.string() + " but the storage could not make it lasting");
    return;
  }
  if (changes_ == changesSaved) unsaved_ = false;  // a change made while storage synced is still unsaved
  onSaved.raise();
}

}  // namespace engine
