// quorral: boots the engine, builds the scenes and runs them in a window or headless.
#include <cstdio>
#include <memory>

#include "app/demos.h"
#include "app/headless.h"
#include "app/input_script.h"
#include "app/options.h"
#include "app/trace.h"
#include "engine/core/core.h"
#include "engine/platform/window_app.h"
#include "engine/render/camera.h"
#include "engine/store/store.h"
#include "app/trace_bindings.h"
#include "game/content/sandbox.h"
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

  std::optional<app::InputScript> script;
  if (!opt.inputPath.empty()) {
    std::string error;
    script = app::InputScript::load(opt.inputPath, error);
    if (!script) {
      std::fprintf(stderr, "quorral: %s\n", error.c_str());
      return 3;
    }
  }

  engine::Store store(opt.savePath);
  engine::Store::setActive(&store);
  struct Deactivate {
    ~Deactivate() { engine::Store::setActive(nullptr); }
  } deactivate;

  engine::Engine engine(opt.seed);
  engine.setScreenSize({opt.windowWidth, opt.windowHeight});

  std::unique_ptr<app::Trace> trace;
  bool untilReached = false;
  if (!opt.tracePath.empty() || !opt.untilEvent.empty()) {
    trace = std::make_unique<app::Trace>(engine);
    std::string error;
    if (!trace->open(opt.tracePath, error)) {
      std::fprintf(stderr, "quorral: %s\n", error.c_str());
      return 2;
    }
    app::bindGameEvents(*trace);
    if (!opt.untilEvent.empty())
      trace->onEvent = [&](const std::string& e) { untilReached = untilReached || e == opt.untilEvent; };
    trace->keep(engine.onSceneLoaded.listen([&](int index) {
      if (index == GAME_SCENE) trace->emitScene();
    }));
  }

  engine.registerScene(BOOT_SCENE, buildBoot);
  if (opt.demo == "render") engine.registerScene(GAME_SCENE, demos::buildRender);
  else if (opt.demo == "animation") engine.registerScene(GAME_SCENE, demos::buildAnimation);
  else {
    // Until the whole game exists, the game scene is the lasso sandbox.
    std::string error;
    auto data = Quorral::content::loadSandboxData(error);
    if (!data) {
      std::fprintf(stderr, "quorral: %s", error.c_str());
      return 1;
    }
    engine.registerScene(GAME_SCENE, [data = *data](engine::Scene& scene) { Quorral::content::buildSandbox(scene, data); });
  }
  engine.loadSceneNow(BOOT_SCENE);

  if (script) {
    script->locateNode = [&engine](const std::string& name) -> std::optional<glm::vec2> {
      engine::Node* n = engine.scene().find(name);
      engine::Camera* cam = engine::Camera::main(engine.scene());
      if (!n || !cam) return std::nullopt;
      glm::vec3 p = cam->worldToScreenPoint(n->position());
      return glm::vec2(p.x, p.y);
    };
  }

  auto scriptedInput = [&](engine::InputSnapshot& snap) {
    if (!script) return true;
    std::string error;
    const auto& t = engine.time();
    if (!script->apply(static_cast<long long>(t.frameCount) + 1, t.unscaledTime, glm::vec2(engine.screenSize()), snap, error)) {
      std::fprintf(stderr, "quorral: %s\n", error.c_str());
      return false;
    }
    return true;
  };

  if (opt.headless) {
    app::HeadlessOptions h;
    h.frames = opt.frames > 0 ? opt.frames : 600;
    h.beforeFrame = scriptedInput;
    h.shouldStop = [&] { return untilReached; };
    return app::runHeadless(engine, h);
  }
  engine::WindowOptions w;
  w.width = opt.windowWidth;
  w.height = opt.windowHeight;
  w.screenshotPath = opt.screenshotPath;
  w.screenshotAt = opt.screenshotAt;
  w.benchFrames = opt.benchFrames;
  w.maxFrames = opt.frames;
  if (script) w.beforeFrame = [&](engine::InputSnapshot& snap) { scriptedInput(snap); };
  return engine::runWindowed(engine, w);
}
