#include "engine/store/store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <optional>

#include "engine/core/file_read.h"
#include "engine/store/store_format.h"

namespace engine {

namespace {

// Far more than any progress file; a bigger one is not ours.
constexpr std::size_t kMaxFileBytes = 1 << 20;

std::string errnoText() { return std::strerror(errno); }

// The locks this process holds, by progress file: file locks belong to the process, so a second Store of
// the same file in one process shares the first one's lock instead of taking it for another game.
struct HeldLock {
  int fd = -1;  // open on the file the progress path names
  int users = 0;
};
// Games on several threads reach the table under this.
std::recursive_mutex& heldLocksMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}
std::map<std::string, HeldLock>& heldLocks() {
  static std::map<std::string, HeldLock> locks;
  return locks;
}

std::string lockKey(const std::filesystem::path& file) {
  std::error_code ec;
  return std::filesystem::absolute(file, ec).lexically_normal().string();
}

void releaseLock(const std::string& key) {
  std::lock_guard guard(heldLocksMutex());
  auto it = heldLocks().find(key);
  if (it == heldLocks().end() || --it->second.users > 0) return;
  ::close(it->second.fd);
  heldLocks().erase(it);
}

// Whether the path names the very file open on `fd` (links followed, as opening does).
bool names(const std::filesystem::path& path, int fd) {
  struct stat atPath {}, open {};
  return ::stat(path.c_str(), &atPath) == 0 && ::fstat(fd, &open) == 0 && atPath.st_dev == open.st_dev &&
         atPath.st_ino == open.st_ino;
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

// A damaged file at a path the user gave is set aside only if it is recognisably a progress file: it
// starts with our header, or most of its lines are Key=value lines.
bool looksLikeProgress(const std::string& text) {
  if (text.rfind(store_format::kHeader, 0) == 0) return true;
  int lines = 0, good = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    ++lines;
    if (store_format::parse(line).problem.empty()) ++good;
  }
  return lines > 0 && good * 2 >= lines;
}

}  // namespace

Store::Store(std::filesystem::path file, Origin origin) : path_(std::move(file)), origin_(origin) { load(); }

Store::~Store() {
  *alive_ = false;
  if (!lockKey_.empty()) releaseLock(lockKey_);
}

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
  // Look before touching anything: what is not ours is neither locked, nor read, nor moved.
  engine::FileRead f = readRegularFile(path_.string(), kMaxFileBytes);
  if (refuseOrStop(f)) return;
  if (lock()) {
    removeStaleTemporaries();
    f = readRegularFile(path_.string(), kMaxFileBytes);  // as it is now that no other game can save
    if (refuseOrStop(f)) return;
  }
  if (f.status == FileRead::Status::Missing) return;  // nothing saved yet
  if (f.status == FileRead::Status::TooBig) {
    if (saving_) setAside("is damaged (" + f.why + ")");
    return;
  }
  if (f.text.empty()) {
    // A file the user named and left empty holds nothing to lose; our own empty file is damage.
    if (saving_ && origin_ == Origin::Own) setAside("is empty");
    return;
  }
  store_format::Parsed parsed = store_format::parse(f.text);
  values_ = std::move(parsed.values);
  if (!parsed.problem.empty() && saving_) setAside("is damaged (" + parsed.problem + ")");
}

bool Store::refuseOrStop(const FileRead& f) {
  const std::string what = "saved progress " + path_.string() + " ";
  switch (f.status) {
    case FileRead::Status::Missing: return false;
    case FileRead::Status::NotRegular:
      refusal_ = what + f.why + ", not a progress file; it is left as it is";
      break;
    case FileRead::Status::Failed:
      // Not damage: the file may be fine and only out of our reach. Saving over it would lose it.
      stopSaving(what + f.why + "; it is left as it is and this game plays without saving");
      return true;
    case FileRead::Status::TooBig:
      if (origin_ == Origin::Own) return false;
      refusal_ = what + f.why + "; it is not a progress file and is left as it is";
      break;
    case FileRead::Status::Read:
      if (origin_ == Origin::Own || f.text.empty() || looksLikeProgress(f.text)) return false;
      refusal_ = what + "does not look like a progress file; it is left as it is";
      break;
  }
  saving_ = false;
  return true;
}

// The lock is on the progress file itself, which no other game can take from under this one: every
// save locks its new file before the rename gives it the name. With nothing saved yet, an empty progress
// file is put there to hold it.
bool Store::lock() {
  const std::string key = lockKey(path_);
  std::lock_guard guard(heldLocksMutex());
  if (auto it = heldLocks().find(key); it != heldLocks().end()) {
    ++it->second.users;
    lockKey_ = key;
    return true;
  }
  std::error_code ec;
  if (!path_.parent_path().empty()) std::filesystem::create_directories(path_.parent_path(), ec);
  // A save of another game can give the name a new file between the open and the lock: look again.
  for (int attempt = 0; attempt < 16; ++attempt) {
    int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) fd = createLocked();
    if (fd == -2) continue;  // another game created it first
    if (fd < 0) return true;  // a folder we cannot write: the saves will say so
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      return true;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      break;
    }
    if (!names(path_, fd)) {
      ::close(fd);
      continue;
    }
    heldLocks()[key] = HeldLock{fd, 1};
    lockKey_ = key;
    return true;
  }
  stopSaving("saved progress " + path_.string() + " is in use by another game; this one plays without saving");
  return false;
}

// An empty progress file, locked before it takes the name: its descriptor; -2 when another game got
// there first (a file at the name, or the temporary file cleared away by the game that holds it); -1
// when it cannot be made at all (a folder we cannot write, a file system without links).
int Store::createLocked() {
  std::string tmp = tempPathFor(path_).string() + "-XXXXXX";
  const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) return -1;
  ::fchmod(fd, 0644);
  // Synced before it has the name, so a power cut never leaves an empty file there.
  const bool made = writeAll(fd, store_format::format({})) && ::fsync(fd) == 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  const bool linked = made && ::link(tmp.c_str(), path_.c_str()) == 0;
  const int linkError = errno;
  ::unlink(tmp.c_str());
  if (linked) return fd;
  ::close(fd);
  return made && (linkError == EEXIST || linkError == ENOENT) ? -2 : -1;
}

// Before a save: is the name still this game's file? A file put there by someone else is taken over
// unless another game holds it.
bool Store::stillHolding() {
  if (lockKey_.empty()) return true;
  std::lock_guard guard(heldLocksMutex());
  HeldLock& held = heldLocks()[lockKey_];
  if (names(path_, held.fd)) return true;
  const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return true;  // gone: this save puts it back
  const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return free;
}

void Store::removeStaleTemporaries() {
  // Only a save killed before its rename leaves these; with the lock held, no other game is writing one.
  const std::filesystem::path folder = path_.parent_path().empty() ? "." : path_.parent_path();
  const std::string prefix = tempPathFor(path_).filename().string();
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const bool ours = name == prefix || (name.size() == prefix.size() + 7 && name.rfind(prefix + "-", 0) == 0);
    if (!ours || !it->is_regular_file(ec) || it->is_symlink(ec)) continue;
    std::error_code rm;
    std::filesystem::remove(it->path(), rm);
  }
}

void Store::stopSaving(const std::string& why) {
  saving_ = false;
  complain(why);
}

void Store::setAside(const std::string& reason) {
  std::filesystem::path aside = path_;
  aside += ".damaged-" + timestamp();
  std::error_code ec;
  for (int n = 2; std::filesystem::exists(aside, ec); ++n) {
    aside = path_;
    aside += ".damaged-" + timestamp() + "-" + std::to_string(n);
  }
  std::filesystem::rename(path_, aside, ec);
  if (!ec && !lockKey_.empty()) {
    // The lock went aside with the file: a new, empty one takes the name, locked.
    releaseLock(lockKey_);
    lockKey_.clear();
    lock();
  }
  const std::string kept = values_.empty() ? "starting from defaults" : "keeping the values that could be read";
  if (ec)
    complain("saved progress " + path_.string() + " " + reason + "; could not move it aside (" + ec.message() +
             "); " + kept);
  else
    complain("saved progress " + path_.string() + " " + reason + "; moved it to " + aside.string() + "; " + kept);
}

bool Store::save() {
  if (path_.empty()) {
    saved(true, changes_);
    return true;
  }
  if (!saving_) return false;
  const std::filesystem::path folder = path_.parent_path();
  std::error_code ec;
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  if (ec) {
    complain("cannot save progress: cannot create folder " + folder.string() + " (" + ec.message() + ")");
    return false;
  }

  if (!stillHolding()) {
    stopSaving("saved progress " + path_.string() +
               " was replaced while this game ran and another game holds it now; this one plays on without saving");
    return false;
  }

  // A name of our own, created here and now: never a file or link someone else put there.
  std::string tmp = tempPathFor(path_).string() + "-XXXXXX";
  const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) {
    complain("cannot save progress: cannot create " + tmp + " (" + errnoText() + ")");
    return false;
  }
  ::fchmod(fd, 0644);
  const bool written = writeAll(fd, store_format::format(values_)) && ::fsync(fd) == 0;
  const std::string writeError = errnoText();
  // The new file is locked before the rename gives it the name, so the name never stands unlocked.
  const int lockFd = lockKey_.empty() ? -1 : ::dup(fd);
  const bool locked = lockKey_.empty() || (lockFd >= 0 && ::flock(lockFd, LOCK_EX | LOCK_NB) == 0);
  const std::string lockError = errnoText();
  const bool closed = ::close(fd) == 0;
  auto drop = [&](const std::string& why) {
    complain(why);
    if (lockFd >= 0) ::close(lockFd);
    ::unlink(tmp.c_str());
    return false;
  };
  if (!written || !closed) return drop("cannot save progress: cannot write " + tmp + " (" + writeError + ")");
  if (!locked) return drop("cannot save progress: cannot lock " + tmp + " (" + lockError + ")");
  if (::rename(tmp.c_str(), path_.c_str()) != 0)
    return drop("cannot save progress: cannot replace " + path_.string() + " (" + errnoText() + ")");
  if (lockFd >= 0) {
    std::lock_guard guard(heldLocksMutex());
    HeldLock& held = heldLocks()[lockKey_];
    ::close(held.fd);
    held.fd = lockFd;
  }
  if (!persist_) {
    if (!syncFolder(folder)) {
      complain("saved progress to " + path_.string() + " but could not flush its folder (" + errnoText() + ")");
      return false;
    }
    saved(true, changes_);
    return true;
  }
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
