// quorral: reads the command line and runs the game in a window or headless.
#include <cstdio>
#include <memory>

#include "app/balance.h"
#ifdef QUORRAL_EDITOR
#include "app/editor/edit_run.h"
#endif
#include "app/level_run.h"
#include "app/options.h"
#include "app/session.h"
#include "engine/data/data.h"
#include "engine/platform/window_app.h"

int main(int argc, char** argv) {
  auto parsed = app::parseOptions(argc, argv);
  if (!parsed.options) return parsed.exitCode;
  if (parsed.options->check) return app::runCheck(parsed.options->checkPaths, stdout);
  if (parsed.options->edit) {
#ifdef QUORRAL_EDITOR
    return app::runEditor(*parsed.options);
#else
    std::fprintf(stderr, "quorral: the level editor is a desktop tool; this build has none\n");
    return 2;
#endif
  }
  if (parsed.options->balance) {
    const app::Options& o = *parsed.options;
    return app::runBalance({.index = o.balanceIndex, .tries = o.balanceTries, .seed = o.seed, .jobs = o.balanceJobs, .human = o.human},
                           stdout);
  }
  // Outside main's frame: in a browser the start-up's steps and then the page's animation frames go on
  // running the session after main has handed control back to the page, and nothing on the way out may
  // take it down.
  static std::unique_ptr<app::Session> session;
  static engine::Startup startup;
  static engine::Problems problems;
  static bool headless = false;
  headless = parsed.options->headless;
  session = std::make_unique<app::Session>(*parsed.options);
  session->queuePreparation(startup, problems);
  return engine::runStartup(startup, [](bool prepared) {
    int status = 0;
    if (!prepared) {
      // Paths and names in it came from outside: each problem's text shows a broken byte or a control
      // character instead of sending it.
      for (const engine::Problem& p : problems.list()) std::fprintf(stderr, "quorral: %s\n", p.text().c_str());
      status = session->exitCode();
    } else {
      status = headless ? session->runHeadless() : session->runWindowed();
    }
    session.reset();
    return status;
  });
}
