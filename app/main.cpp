// quorral: reads the command line and runs the game in a window or headless.
#include <cstdio>

#include "app/level_run.h"
#include "app/options.h"
#include "app/session.h"

int main(int argc, char** argv) {
  auto parsed = app::parseOptions(argc, argv);
  if (!parsed.options) return parsed.exitCode;
  if (parsed.options->check) return app::runCheck(parsed.options->checkPaths, stdout);
  app::Session session(*parsed.options);
  std::string error;
  if (!session.prepare(error)) {
    if (!error.empty() && error.back() != '\n') error += '\n';
    std::fprintf(stderr, "quorral: %s", error.c_str());
    return session.exitCode();
  }
  return parsed.options->headless ? session.runHeadless() : session.runWindowed();
}
