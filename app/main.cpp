// quorral: boots the engine, builds the scenes and runs them in a window or headless.
#include <cstdio>

#include "app/demos.h"
#include "app/headless.h"
#include "app/options.h"
#include "engine/core/core.h"
#include "engine/platform/window_app.h"
#include "game/flow/loader.h"

namespace {

constexpr int BOOT_SCENE = 0;
constexpr int GAME_SCENE = 1;

void buildBoot(engine::Scene& scene) { scene.createNode("Loader")->addComponent<Quorral::Loader>(); }

}  // namespace

int main(int argc, char** argv) {
  auto parsed = app::parseOptions(argc, argv);
  if (!parsed.options) return parsed.exitCode;
  const app::Options& opt = *parsed.options;

  engine::Engine engine(opt.seed);
  engine.setScreenSize({opt.windowWidth, opt.windowHeight});
  engine.registerScene(BOOT_SCENE, buildBoot);
  if (opt.demo == "render") engine.registerScene(GAME_SCENE, demos::buildRender);
  else if (opt.demo == "animation") engine.registerScene(GAME_SCENE, demos::buildAnimation);
  else engine.registerScene(GAME_SCENE, [](engine::Scene&) {});
  engine.loadSceneNow(BOOT_SCENE);

  if (opt.headless) {
    app::HeadlessOptions h;
    h.frames = opt.frames > 0 ? opt.frames : 600;
    return app::runHeadless(engine, h);
  }
  engine::WindowOptions w;
  w.width = opt.windowWidth;
  w.height = opt.windowHeight;
  w.screenshotPath = opt.screenshotPath;
  w.screenshotAt = opt.screenshotAt;
  w.benchFrames = opt.benchFrames;
  w.maxFrames = opt.frames;
  return engine::runWindowed(engine, w);
}
