// Runs the store saver (tests/engine/store/saver) as a process of its own, as a second game would be.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace store_test {

struct SaverProcess {
  pid_t pid = -1;
  int out = -1;  // its stdout
  int in = -1;   // its stdin

  // Starts `store_saver ARGS...`; its stderr goes to /dev/null.
  static SaverProcess start(const std::vector<std::string>& args) {
    int toChild[2], fromChild[2];
    SaverProcess p;
    if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0) return p;
    std::vector<char*> argv;
    std::string exe = STORE_SAVER;
    argv.push_back(exe.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    p.pid = ::fork();
    if (p.pid == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive a test run that died
      ::dup2(toChild[0], 0);
      ::dup2(fromChild[1], 1);
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 2);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    p.in = toChild[1];
    p.out = fromChild[0];
    return p;
  }

  // The first line it prints ("saving" or "not saving").
  std::string firstLine() const {
    std::string line;
    char c;
    while (::read(out, &c, 1) == 1 && c != '\n') line += c;
    return line;
  }

  // Kills it at once (SIGKILL) or lets it end (closes its stdin); gives the wait status.
  int stop(bool kill) {
    if (kill) ::kill(pid, SIGKILL);
    ::close(in);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(out);
    return status;
  }
};

}  // namespace store_test
