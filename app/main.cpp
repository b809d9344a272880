// quorral: reads the command line and runs the game in a window or headless.
#include <cstdio>
#include <memory>

#include "app/balance.h"
#include "app/level_run.h"
#include "app/options.h"
#include "app/session.h"
#include "engine/core/printable.h"

int main(int argc, char** argv) {
  auto parsed = app::parseOptions(argc, argv);
  if (!parsed.options) return parsed.exitCode;
  if (parsed.options->check) return app::runCheck(parsed.options->checkPaths, stdout);
  if (parsed.options->balance) {
    const app::Options& o = *parsed.options;
    return app::runBalance({.index = o.balanceIndex, .tries = o.balanceTries, .seed = o.seed, .jobs = o.balanceJobs, .human = o.human},
                           stdout);
  }
  // Outside main's frame: in a browser the page's animation frames go on running the session after
  // main has handed control back to the page, and nothing on the way out may take it down.
  static std::unique_ptr<app::Session> session;
  session = std::make_unique<app::Session>(*parsed.options);
  std::string error;
  int status = 0;
  if (!session->prepare(error)) {
    if (!error.empty() && error.back() == '\n') error.pop_back();
    // Paths and names in it came from outside: a broken byte or a control character is shown, not sent.
    std::fprintf(stderr, "quorral: %s\n", engine::printable(error).c_str());
    status = session->exitCode();
  } else {
    status = parsed.options->headless ? session->runHeadless() : session->runWindowed();
  }
  session.reset();
  return status;
}
