#include "app/editor/bot_check.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <vector>

extern char** environ;

namespace app::editor {

BotCheck::~BotCheck() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  if (fd_ >= 0) ::close(fd_);
}

bool BotCheck::start(const std::string& executable, const std::string& level, int tries, unsigned long long seed,
                     std::string& why) {
  if (running()) {
    why = "a check is already running";
    return false;
  }
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    why = std::strerror(errno);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // Its arguments go as they are, never through a shell.
  const std::string triesText = std::to_string(tries), seedText = std::to_string(seed);
  std::vector<std::string> args = {"quorral", "balance", level, "--tries", triesText, "--seed", seedText};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int failed = ::posix_spawn(&pid, executable.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (failed != 0) {
    ::close(fds[0]);
    why = executable + ": " + std::strerror(failed);
    return false;
  }
  ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
  pid_ = pid;
  fd_ = fds[0];
  out_.clear();
  header_.clear();
  row_.clear();
  wins_.reset();
  tries_ = tries;
  level_ = std::filesystem::path(level).stem().string();
  return true;
}

bool BotCheck::poll() {
  if (!running()) return false;
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(fd_, buf, sizeof buf);
    if (n > 0) {
      out_.append(buf, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return false;
    break;  // the end of its output
  }
  finish();
  return true;
}

void BotCheck::finish() {
  ::close(fd_);
  fd_ = -1;
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
  // The table: a line about the run, the header, one row a level, the total.
  std::istringstream lines(out_);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("level ", 0) == 0) header_ = line;
    if (line.rfind(level_ + " ", 0) == 0) row_ = line;
  }
  if (row_.empty()) {
    row_ = "the check could not play the level (status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")";
    return;
  }
  std::istringstream cells(row_.substr(level_.size()));
  std::string wonOf;
  cells >> wonOf;  // "2/3"
  if (const auto slash = wonOf.find('/'); slash != std::string::npos) wins_ = std::atoi(wonOf.substr(0, slash).c_str());
}

std::vector<std::pair<std::string, std::string>> BotCheck::cells() const {
  // The columns are right-aligned under their names, so a cell ends where its name ends; the last
  // (deaths and their causes) is left-aligned after the header's last wide gap and runs to the end.
  std::vector<std::pair<std::string, std::string>> out;
  const std::size_t gap = header_.rfind("  ");
  if (header_.rfind("level ", 0) != 0 || gap == std::string::npos || row_.rfind(level_ + " ", 0) != 0) return out;
  auto trimmed = [](const std::string& s) {
    const auto a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
  };
  const std::size_t last = gap + 2;
  std::size_t at = level_.size(), named = std::string("level").size();
  for (;;) {
    const std::size_t start = row_.find_first_not_of(' ', at);
    if (start == std::string::npos) break;
    if (start >= last || named >= last) {
      out.emplace_back(trimmed(header_.substr(last)), trimmed(row_.substr(start)));
      break;
    }
    const std::size_t end = std::min(row_.find(' ', start), row_.size());
    out.emplace_back(trimmed(header_.substr(named, end - named)), row_.substr(start, end - start));
    at = named = end;
  }
  return out;
}

}  // namespace app::editor
