#include "app/session.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/demos.h"
#include "app/headless.h"
#include "app/trace_bindings.h"
#include "engine/audio/audio.h"
#include "engine/platform/window_app.h"
#include "engine/render/camera.h"
#include "engine/render/debug_draw.h"
#include "engine/data/data.h"
#include "game/content/data_folder.h"
#include "game/content/level/level_reader.h"
#include "engine/ui/sprites.h"
#include "game/content/sound_files.h"
#include "engine/ui/ui_system.h"
#include "game/content/game_scene.h"
#include "game/content/look_settings.h"

namespace app {

namespace fs = std::filesystem;

namespace {

constexpr int BOOT_SCENE = 0;
constexpr int GAME_SCENE = 1;

}  // namespace

// The levels the game scene plays: the index's (the game), one named (--level) or the sandbox. A broken
// level never starts: every problem goes to stderr, the same lines as `quorral check`. Each file is read
// in a step of its own, queued after this one.
bool Session::queueLevels(engine::Startup& startup, engine::Problems& problems) {
  std::vector<std::string> paths;
  LevelRun::Mode mode = LevelRun::Mode::Game;
  std::string failure = "the level has problems and was not started";
  if (options_.sandbox || options_.demo == Demo::Screens) {
    paths.push_back(Quorral::content::levelPath("sandbox"));
    mode = LevelRun::Mode::Sandbox;
  } else if (!options_.level.empty()) {
    paths.push_back(Quorral::content::levelPath(options_.level));
    mode = LevelRun::Mode::OneLevel;
  } else {
    const std::string index = Quorral::content::levelsDirectory() + "/index.json";
    engine::Problems found;
    auto listed = Quorral::content::readLevelIndex(index, found);
    if (!listed) {
      std::fprintf(stderr, "%s\n", found.text().c_str());
      problems.add(index, "", "the level index has problems; the game was not started");
      exitCode_ = EXIT_REFUSED;
      return false;
    }
    paths = *listed;
    failure = "the game's levels have problems; the game was not started";
  }
  level_.emplace();
  level_->setMode(mode);
  engine::Problems layerProblems;
  if (level_->begin(paths, layerProblems) != LevelRun::Loaded::Read)
    return levelsFailed(LevelRun::Loaded::BrokenLayers, layerProblems, failure, problems);
  if (!options_.headless) queuePrefetch(startup, paths);
  for (std::size_t i = 0; i < paths.size(); ++i)
    startup.add("level " + fs::path(paths[i]).filename().string(), [this, i] {
      level_->readLevel(i);
      return true;
    });
  startup.add("levels", [this, failure, &problems] {
    engine::forgetPrefetchedData();
    engine::Problems found;
    const LevelRun::Loaded loaded = level_->finish(found);
    if (loaded != LevelRun::Loaded::Read) return levelsFailed(loaded, found, failure, problems);
    // The screens demo shows the game's windows over the sandbox.
    level_->registerScene(*engine_, GAME_SCENE, options_.demo == Demo::Screens ? demos::buildScreens : nullptr);
    return true;
  });
  return true;
}

void locateInScene(InputScript& script, engine::Engine& e) {
  script.locateUi = [&e](const std::string& name) -> std::optional<glm::vec2> {
    engine::Node* n = e.scene().findPath(name);
    if (!n) return std::nullopt;
    return e.system<engine::UiSystem>().screenCenterOf(*n);
  };
  script.locateWorld = [&e](const glm::vec3& at) -> std::optional<glm::vec2> {
    engine::Camera* cam = engine::Camera::main(e.scene());
    if (!cam) return std::nullopt;
    glm::vec3 p = cam->worldToScreenPoint(at);
    return glm::vec2(p.x, p.y);
  };
  script.locateNode = [&e](const std::string& name) -> std::optional<glm::vec2> {
    engine::Node* n = e.scene().find(name);
    engine::Camera* cam = engine::Camera::main(e.scene());
    if (!n || !cam) return std::nullopt;
    glm::vec3 p = cam->worldToScreenPoint(n->position());
    return glm::vec2(p.x, p.y);
  };
}

// The files the levels' reading opens (the levels, archetypes, animation controllers and clips),
// parsed ahead one in a step, so that reading the first level, which brings most of them, is not one
// long step. Their reading takes them as if it had parsed them itself; a broken one it reads again.
void Session::queuePrefetch(engine::Startup& startup, const std::vector<std::string>& levels) {
  std::vector<std::string> files = levels;
  for (const char* folder : {"archetypes", "animation", "animation/clips"}) {
    std::error_code ec;
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(Quorral::content::dataPath(folder), ec))
      if (entry.is_regular_file(ec) && entry.path().extension() == ".json") found.push_back(entry.path().string());
    std::sort(found.begin(), found.end());
    files.insert(files.end(), found.begin(), found.end());
  }
  for (const std::string& file : files)
    startup.add("parse " + fs::path(file).filename().string(), [file] {
      engine::prefetchDataFile(file);
      return true;
    });
}

bool Session::levelsFailed(LevelRun::Loaded loaded, const engine::Problems& found, const std::string& failure,
                           engine::Problems& problems) {
  std::fprintf(stderr, "%s\n", found.text().c_str());
  // The layer file is the game's own data, not a level's: a data error.
  if (loaded == LevelRun::Loaded::BrokenLayers) {
    problems.add(LevelRun::layersPath(), "", "the game's physics layers have problems; the game was not started");
    exitCode_ = EXIT_DATA_ERROR;
  } else {
    const std::vector<std::string>& paths = level_->paths();
    problems.add(paths.size() == 1 ? paths.front() : std::string(), "", failure);
    exitCode_ = EXIT_REFUSED;
  }
  return false;
}

// Only copies the options. The engine does not exist until prepare has made it, so engine() must
// not be called before then.
Session::Session(const Options& options) : options_(options) {}

// The trace goes first because its destructor still writes to the engine. The engine goes next,
// while level_ and the script are still alive, and the progress store after it; store_, which the
// progress store was built on, outlives them all as an ordinary member.
Session::~Session() {
  trace_.reset();
  engine_.reset();
  boundStore_.reset();
}

namespace {

// The same file, whether it exists yet or not, whatever links or spellings lead to it.
bool sameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  if (fs::equivalent(a, b, ec)) return true;
  const fs::path realA = fs::weakly_canonical(fs::absolute(a, ec), ec);
  if (ec) return a == b;
  const fs::path realB = fs::weakly_canonical(fs::absolute(b, ec), ec);
  return ec ? a == b : realA == realB;
}

}  // namespace

// A file the run writes may not be another file of the run: two outputs would write over each other,
// and an output over the progress, the script or the level would lose it.
bool Session::outputsApart(engine::Problems& problems) const {
  struct Named {
    const char* flag;
    std::string path;
    bool written;
  };
  std::vector<Named> files = {{"--save", options_.savePath, true},         {"--input", options_.inputPath, false},
                              {"--trace", options_.tracePath, true},       {"--record", options_.recordPath, true},
                              {"--screenshot", options_.screenshotPath, true}};
  if (!options_.level.empty()) files.push_back({"--level", Quorral::content::levelPath(options_.level), false});
  for (std::size_t i = 0; i < files.size(); ++i)
    for (std::size_t j = i + 1; j < files.size(); ++j) {
      const Named &a = files[i], &b = files[j];
      if (a.path.empty() || b.path.empty() || !(a.written || b.written) || !sameFile(a.path, b.path)) continue;
      problems.add(b.path, "",
                   std::string(a.flag) + " and " + b.flag + " name the same file; one would write over the other");
      return false;
    }
  return true;
}

bool Session::opened(OutputFile::Opened how) {
  if (how == OutputFile::Opened::Yes) return true;
  exitCode_ = how == OutputFile::Opened::Refused ? EXIT_REFUSED : EXIT_DATA_ERROR;
  return false;
}

bool Session::prepare(engine::Problems& problems) {
  engine::Startup startup;
  queuePreparation(startup, problems);
  return startup.runAll();
}

void Session::queuePreparation(engine::Startup& startup, engine::Problems& problems) {
  exitCode_ = EXIT_DONE;
  startup.add("settings", [this, &startup, &problems] { return prepareRun(startup, problems); });
  startup.add("input", [this, &problems] { return prepareInput(problems); });
  startup.add("boot scene", [this] {
    engine_->loadSceneNow(BOOT_SCENE);
    return true;
  });
}

// The checks of the command line's files, the script and the store.
bool Session::prepareRun(engine::Startup& startup, engine::Problems& problems) {
  if (!outputsApart(problems)) {
    exitCode_ = EXIT_REFUSED;
    return false;
  }
  if (!options_.inputPath.empty()) {
    script_ = InputScript::load(options_.inputPath, problems);
    if (!script_) {
      exitCode_ = EXIT_BAD_SCRIPT;
      return false;
    }
  }
  store_ = std::make_unique<engine::Store>(options_.savePath, options_.saveGiven ? engine::Store::Origin::Given
                                                                                 : engine::Store::Origin::Own);
  if (!store_->refusal().empty()) {
    problems.add("", "", store_->refusal());
    exitCode_ = EXIT_REFUSED;
    return false;
  }
  startup.add("engine", [this, &startup, &problems] { return prepareEngine(startup, problems); });
  return true;
}

// The engine, the trace and the scenes (the levels are queued to be read after this).
bool Session::prepareEngine(engine::Startup& startup, engine::Problems& problems) {
  engine_ = std::make_unique<engine::Engine>(options_.seed);
  engine::Engine& e = *engine_;
  boundStore_ = std::make_unique<Quorral::ProgressStore>(e, *store_);
  e.setScreenSize({options_.windowWidth, options_.windowHeight});
  quality_ = chooseQuality();
  e.system<Quorral::content::LookSettings>().dressing = qualityLook(quality_).dressing;
  Quorral::content::queueSoundFiles(startup, e.system<engine::Audio>());

  if (!options_.tracePath.empty() || !options_.untilEvent.empty() || !stopEvents_.empty()) {
    trace_ = std::make_unique<Trace>(e);
    if (!opened(trace_->open(options_.tracePath, problems))) return false;
    emitRun();
    bindGameEvents(*trace_, e);
    trace_->keep(store_->onWrite.listen([this](const std::string& key, int value) {
      trace_->emit("Store.Write", {{"key", key}, {"value", value}});
    }));
    trace_->keep(store_->onSaved.listen([this] { trace_->emit("Store.Saved"); }));
    if (!options_.untilEvent.empty()) stopEvents_.push_back(options_.untilEvent);
    if (!stopEvents_.empty())
      trace_->onEvent = [this](const std::string& ev) {
        if (untilReached_ || std::find(stopEvents_.begin(), stopEvents_.end(), ev) == stopEvents_.end()) return;
        untilReached_ = true;
        stoppedBy_ = ev;
      };
    trace_->keep(e.onSceneLoaded.listen([this](int index) {
      if (index == GAME_SCENE) trace_->emitScene();
    }));
  }

  queueScreen(startup);
  e.registerScene(BOOT_SCENE, Quorral::content::buildBootScene);
  switch (options_.demo) {
    case Demo::Render:
      e.registerScene(GAME_SCENE, options_.benchFrames > 0 ? demos::buildRenderBench : demos::buildRender);
      break;
    case Demo::Animation: e.registerScene(GAME_SCENE, demos::buildAnimation); break;
    case Demo::Hazards: e.registerScene(GAME_SCENE, demos::buildHazards); break;
    case Demo::None:
    case Demo::Screens:
      startup.add("level index", [this, &startup, &problems] { return queueLevels(startup, problems); });
      break;
  }
  return true;
}

// What the screen shows first, made before the first frame rather than in it: the window first (where
// the platform readies it early, its shaders compile while the rest is read), the UI's pictures and
// its font. Headless only the font: the UI lays its texts out with it, and baked at first use (some
// 40 ms) it fell in the first level's load frame.
void Session::queueScreen(engine::Startup& startup) {
  if (!options_.headless) {
    startup.add("window", [] {
      engine::prepareWindow();
      return true;
    });
    for (std::size_t i = 0; i < engine::kBuiltinSpriteCount; ++i)
      for (std::size_t band = 0; band < engine::kBuiltinSpriteBands; ++band)
        startup.add("picture " + std::to_string(i + 1) + "." + std::to_string(band + 1), [i, band] {
          engine::paintBuiltinSpriteBand(i, band);
          return true;
        });
  }
  startup.add("font", [this] {
    engine_->system<engine::UiSystem>().font();
    return true;
  });
}

// The scripted input's lookups, the bot, the overlay and the recording.
bool Session::prepareInput(engine::Problems& problems) {
  engine::Engine& e = *engine_;
  if (script_) locateInScene(*script_, e);
  if (options_.autoplay) autoplay_.emplace(options_.seed, botStyle());
  if (options_.overlay) e.system<engine::DebugDraw>().setEnabled(true);
  if (!options_.recordPath.empty()) {
    recorder_ = std::make_unique<InputRecorder>();
    const glm::ivec2 screen{options_.windowWidth, options_.windowHeight};
    if (!opened(recorder_->open(options_.recordPath, options_.seed, screen, problems)))
      return false;
  }
  return true;
}

// The run's quality: --quality (remembered for the next run), else the remembered one, else high. A
// demo shows the renderer at --quality or high, and leaves the file alone.
Quality Session::chooseQuality() const {
  const bool demo = options_.demo != Demo::None;
  const GraphicsFile file(graphicsPathFor(options_.savePath));
  if (options_.quality) {
    std::string error;
    if (!demo && !file.write(*options_.quality, error)) std::fprintf(stderr, "quorral: %s\n", error.c_str());
    return *options_.quality;
  }
  return demo ? Quality::High : file.read().value_or(Quality::High);
}

// The quality's drawing, less what the command line turns off.
engine::RenderSettings Session::renderSettings(Quality quality) const {
  engine::RenderSettings s = qualityLook(quality).render;
  if (options_.noEdgeSmoothing) s.edgeSmoothing = false;
  if (options_.noShadows) s.shadows = engine::RenderSettings::Shadows::Off;
  return s;
}

bool Session::feedScript(engine::InputSnapshot& snapshot) {
  if (feed_) return feed_(snapshot);
  if (!script_) return true;
  engine::Problems problems;
  const auto& t = engine_->time();
  if (!script_->apply(static_cast<long long>(t.frameCount) + 1, t.unscaledTime, glm::vec2(engine_->screenSize()),
                      snapshot, problems)) {
    std::fprintf(stderr, "quorral: %s\n", problems.text().c_str());
    return false;
  }
  return true;
}

int Session::finishRun(int status) {
  // A trace or a recording that could not be written is a lost result, whatever the run did.
  bool lost = false;
  auto close = [&lost](auto& output) {
    engine::Problems problems;
    if (!output || output->close(problems)) return;
    std::fprintf(stderr, "quorral: %s\n", problems.text().c_str());
    lost = true;
  };
  close(trace_);
  close(recorder_);
  return lost && status == EXIT_DONE ? EXIT_DATA_ERROR : status;
}

// The script's actions come first; the bot adds its own where the script leaves the frame empty.
bool Session::feedInput(engine::InputSnapshot& snapshot) {
  if (!feedScript(snapshot)) return false;
  // A script can bring in the bot during the run. It is made once; making it again each frame
  // would throw away its state.
  if (script_ && script_->botPlays() && !autoplay_) autoplay_.emplace(options_.seed, botStyle());
  // A press or release already in the snapshot keeps the bot out of this frame. Otherwise its
  // snapshot replaces the whole input, so the keys and the quit request are copied over first, or
  // Escape and closing the window would be lost.
  if (autoplay_ && !snapshot.pointer.pressed && !snapshot.pointer.released) {
    engine::InputSnapshot bot = autoplay_->decide(look(*engine_), engine_->time().unscaledTime);
    bot.keysPressed = snapshot.keysPressed;
    bot.quitRequested = snapshot.quitRequested;
    snapshot = bot;
  }
  return true;
}

// What the frame finally gets (script, bot or player) is what a recording must give back. The game
// reads the pointer on the screen only (a mouse let go beyond the window's edge, a press at a node out
// of view land on the edge), so a recording, which holds fractions of the screen, has it exactly.
bool Session::feedAndRecord(engine::InputSnapshot& snapshot) {
  if (!feedInput(snapshot)) return false;
  if (feed_ && snapshot.pressed(engine::Key::Escape)) escapePressed_ = true;
  snapshot.pointer.position = glm::clamp(snapshot.pointer.position, glm::vec2(0), glm::vec2(engine_->screenSize()));
  if (recorder_)
    recorder_->record(static_cast<long long>(engine_->time().frameCount) + 1, snapshot, glm::vec2(engine_->screenSize()));
  return true;
}

void Session::emitRun() {
  std::string scene = options_.demo != Demo::None ? "demo " + std::string(demoName(options_.demo))
                      : options_.sandbox     ? "sandbox"
                      : options_.level.empty() ? "game"
                                               : "level";
  trace_->emit("run", {{"version", QUORRAL_VERSION},
                       {"seed", options_.seed},
                       {"scene", scene},
                       {"level", options_.level},
                       {"script", options_.inputPath},
                       {"autoplay", options_.autoplay},
                       {"human", options_.human},
                       {"headless", options_.headless},
                       {"frames", options_.frames}});
}

// Must come before finishRun, since a line emitted after the file is closed is kept in memory
// only.
void Session::emitEnd(const std::string& reason) {
  if (trace_) trace_->emit("end", {{"frames", engine_->time().frameCount}, {"reason", reason}});
}

int Session::runHeadless() {
  HeadlessOptions h;
  h.frames = options_.frames > 0 ? options_.frames : 600;
  h.beforeFrame = [this](engine::InputSnapshot& s) { return feedAndRecord(s); };
  h.shouldStop = [this] { return untilReached_ || escapePressed_; };
  h.frameTook = frameTook_;
  const int status = app::runHeadless(*engine_, h);
  emitEnd(status != EXIT_DONE ? "script error"
          : untilReached_       ? "until " + stoppedBy_
          : escapePressed_      ? "escape"
                                : "frame limit");
  return finishRun(status);
}

int Session::runWindowed(engine::WindowHost* host) {
  engine::WindowOptions w;
  w.width = options_.windowWidth;
  w.height = options_.windowHeight;
  w.screenshotPath = options_.screenshotPath;
  w.screenshotAt = options_.screenshotAt;
  w.benchFrames = options_.benchFrames;
  w.render = renderSettings(quality_);
  w.cheaper = [this]() -> std::optional<engine::RenderSettings> {
    const std::optional<Quality> next = cheaper(quality_);
    if (!next) return std::nullopt;
    quality_ = *next;
    engine_->system<Quorral::content::LookSettings>().dressing = qualityLook(quality_).dressing;
    return renderSettings(quality_);
  };
  w.maxFrames = options_.frames;
  // A recorded session runs on the headless clock (1/60 s a frame) so that its replay matches it.
  w.fixedFrames = options_.fixedFrames || recorder_ != nullptr;
  w.store = store_.get();
  engine::Problems problems;
  drawLog_ = DrawLog::fromEnvironment(problems);
  if (!problems.any()) drawCheck_ = DrawCheck::fromEnvironment(problems);
  if (problems.any()) {
    std::fprintf(stderr, "quorral: %s\n", problems.text().c_str());
    return finishRun(EXIT_DATA_ERROR);
  }
  // Only members are captured: in the browser the frames run after this function has returned.
  w.beforeFrame = [this](engine::InputSnapshot& s) {
    if (drawLog_) drawLog_->frameStarting(*engine_);
    if (options_.watch && level_) level_->poll(*engine_);
    if (!feedAndRecord(s)) scriptFailed_ = s.quitRequested = true;
    // Escape leaves the game, as the controls promise.
    if (s.keysPressed[static_cast<std::size_t>(engine::Key::Escape)]) escapePressed_ = s.quitRequested = true;
  };
  w.onHidden = [this](bool hidden) {
    if (trace_) trace_->emit("Window.Hidden", {{"value", hidden}});
  };
  if (drawCheck_)
    w.afterDraw = [this](engine::Renderer& renderer, glm::ivec2 drawable) { drawCheck_->frameDrawn(*engine_, renderer, drawable); };
  w.onClosed = [this](int status) {
    const long long ran = static_cast<long long>(engine_->time().frameCount);
    std::string reason = status != 0                                        ? "window error"
                         : scriptFailed_                                    ? "script error"
                         : escapePressed_                                   ? "escape"
                         : !options_.screenshotPath.empty()                 ? "screenshot"
                         : options_.benchFrames > 0                         ? "bench"
                         : options_.frames > 0 && ran >= options_.frames    ? "frame limit"
                                                                            : "window closed";
    emitEnd(reason);
  };
  int status = 0;
#if defined(__EMSCRIPTEN__)
  (void)host;  // the page is the one window, and the browser build has no editor to lend it
  status = engine::runWindowed(*engine_, w);
#else
  if (host) {
    status = host->run(*engine_, w);
    if (w.onClosed) w.onClosed(status);
  } else {
    status = engine::runWindowed(*engine_, w);
  }
#endif
  // The window's own failures (no display, no GL) are its data or I/O errors.
  return finishRun(scriptFailed_ ? EXIT_BAD_SCRIPT : status == 0 ? EXIT_DONE : EXIT_DATA_ERROR);
}

}  // namespace app
