#include "app/editor/edit_run.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/editor/bot_check.h"
#include "app/editor/editor_panels.h"
#include "app/editor/imgui_frame.h"
#include "app/editor/level_editor.h"
#include "app/editor/play_copy.h"
#include "app/editor/view_tools.h"
#include "app/exit_status.h"
#include "app/headless.h"
#include "app/input_script.h"
#include "app/session.h"
#include "app/trace.h"
#include "app/trace_bindings.h"
#include "engine/core/file_write.h"
#include "engine/core/printable.h"
#include "engine/platform/window_host.h"
#include "game/content/level/level_reader.h"

namespace app {

namespace fs = std::filesystem;
using namespace app::editor;

namespace {

constexpr int BOT_TRIES = 3;
constexpr long long HEADLESS_FRAMES = 600;  // without a script: as headless play
const glm::ivec2 PLAY_WINDOW{540, 960};   // a play-test is seen as on a phone

class EditorRun {
public:
  explicit EditorRun(const Options& o) : options_(o) {}
  ~EditorRun() {
    std::error_code ec;
    if (!scratch_.empty()) fs::remove_all(scratch_, ec);
  }

  int run() {
    engine::Problems problems;
    if (!prepare(problems)) {
      std::fprintf(stderr, "quorral: %s\n", engine::printable(problems.text()).c_str());
      return exit_ ? exit_ : EXIT_DATA_ERROR;
    }
    const int status = options_.headless ? runHeadless() : runWindowed();
    if (trace_) trace_->emit("end", {{"frames", frame_}, {"reason", endReason_}});
    engine::Problems traceProblems;
    if (trace_ && !trace_->close(traceProblems)) {
      std::fprintf(stderr, "quorral: %s\n", traceProblems.text().c_str());
      return status == EXIT_DONE ? EXIT_DATA_ERROR : status;
    }
    if (editor_->document().dirty())
      std::fprintf(stderr, "quorral: %s has changes that were not saved\n", editor_->document().path().c_str());
    return status;
  }

private:
  bool prepare(engine::Problems& problems) {
    const std::string path = Quorral::content::levelPath(options_.editFile);
    std::optional<LevelDocument> doc;
    if (options_.editNew) {
      std::error_code ec;
      if (fs::exists(fs::symlink_status(path, ec))) {
        problems.add(path, "", "the file exists; open it without --new");
        exit_ = EXIT_REFUSED;
        return false;
      }
      doc = LevelDocument::blank(path);
    } else {
      doc = LevelDocument::open(path, problems);
      if (!doc) {
        exit_ = problems.list().front().message == "cannot open the file" ? EXIT_DATA_ERROR : EXIT_REFUSED;
        return false;
      }
    }
    if (!options_.inputPath.empty()) {
      script_ = InputScript::load(options_.inputPath, problems);
      if (!script_) {
        exit_ = EXIT_BAD_SCRIPT;
        return false;
      }
    }
    engine_ = std::make_unique<engine::Engine>(options_.seed);
    engine_->setScreenSize({options_.windowWidth, options_.windowHeight});
    if (!options_.tracePath.empty()) {
      trace_ = std::make_unique<Trace>(*engine_);
      const auto opened = trace_->open(options_.tracePath, problems);
      if (opened != OutputFile::Opened::Yes) {
        exit_ = opened == OutputFile::Opened::Refused ? EXIT_REFUSED : EXIT_DATA_ERROR;
        return false;
      }
      trace_->emit("run", {{"version", QUORRAL_VERSION}, {"seed", options_.seed}, {"scene", "edit"}, {"level", path},
                           {"script", options_.inputPath}, {"headless", options_.headless}, {"frames", options_.frames}});
      bindGameEvents(*trace_, *engine_);
    }
    imgui_ = std::make_unique<ImguiFrame>();
    view_ = std::make_unique<EditView>(*engine_);
    editor_ = std::make_unique<LevelEditor>(std::move(*doc), *view_);
    tools_ = std::make_unique<ViewTools>(*editor_);
    panels_ = std::make_unique<EditorPanels>(*editor_, *tools_, *imgui_);
    view_->drawGizmos = [this](engine::DebugDraw& d) { tools_->draw(d); };
    if (trace_) {
      editor_->emit = [this](const std::string& event, nlohmann::json fields) { trace_->emit(event, std::move(fields)); };
      trace_->emitScene();
    }
    if (script_) locateInEditor();
    std::string pattern = (fs::temp_directory_path() / "quorral-edit-XXXXXX").string();
    if (::mkdtemp(pattern.data())) scratch_ = pattern;
    return true;
  }

  void locateInEditor() {
    script_->locateNode = [this](const std::string& name) -> std::optional<glm::vec2> {
      const LevelObject o = objectNamed(editor_->check().outline, name);
      if (o.pointer.empty()) return std::nullopt;
      if (auto anchor = editor_->anchorOf(o.pointer)) return view_->screenOf(anchor->at);
      if (engine::Node* n = view_->node(name)) return view_->screenOf(n->position());
      return std::nullopt;
    };
    script_->locateUi = [this](const std::string& name) { return imgui_->control(name); };
    script_->locateWorld = [this](const glm::vec3& at) { return view_->screenOf(at); };
  }

  // The script's part of a frame, editing or playing.
  bool feed(engine::InputSnapshot& s, engine::Engine& host) {
    ++frame_;
    if (!script_) return true;
    engine::Problems problems;
    if (!script_->apply(frame_, clock_, glm::vec2(host.screenSize()), s, problems)) {
      std::fprintf(stderr, "quorral: %s\n", problems.text().c_str());
      scriptFailed_ = true;
      return false;
    }
    return true;
  }

  bool editFrame(engine::InputSnapshot& s) {
    clock_ += frame_ == 0 ? 0 : engine_->time().unscaledDeltaTime;
    if (!feed(s, *engine_)) return false;
    if (s.quitRequested) {
      s.quitRequested = false;
      requests_.quit = true;
    }
    const glm::vec2 screen(engine_->screenSize());
    imgui_->begin(s, screen, engine_->time().unscaledDeltaTime);
    panels_->draw(screen, requests_, status_);
    view_->focusPixel = panels_->viewCentre(screen);
    tools_->input(s, !imgui_->wantsPointer(), !imgui_->wantsKeys(), requests_);
    imgui_->end();
    editor_->refresh();
    view_->placeCamera();
    carryOut();
    // The level never sees the designer's keys: its developer keys stay off. (The pointer is kept for
    // the next frame; nothing in a level that is not played answers it.)
    engine::InputSnapshot kept;
    kept.pointer = s.pointer;
    kept.quitRequested = quit_ || playFrom_.has_value();
    s = kept;
    return true;
  }

  void carryOut() {
    if (requests_.quit) {
      requests_.quit = false;
      if (editor_->document().dirty() && !options_.headless) status_.askingQuit = true;
      else quit_ = true;
    }
    if (status_.quitNow) quit_ = true;
    if (requests_.play || requests_.playFromSelected) {
      std::size_t from = 0;
      if (requests_.playFromSelected && editor_->selectedIs("waypoint"))
        from = std::stoul(editor_->selected().substr(editor_->selected().rfind('/') + 1));
      playFrom_ = from;
      requests_.play = requests_.playFromSelected = false;
    }
    if (requests_.botCheck) {
      requests_.botCheck = false;
      startBotCheck();
    }
    if (bot_.running() && bot_.poll()) {
      status_.botRunning = false;
      status_.bot = bot_.row();
      status_.botCells = bot_.cells();
      if (editor_->emit) {
        nlohmann::json cells = nlohmann::json::object();
        for (const auto& [name, value] : status_.botCells) cells[name] = value;
        editor_->emit("Editor.BotChecked", {{"row", bot_.row()},
                                            {"wins", bot_.wins() ? nlohmann::json(*bot_.wins()) : nlohmann::json()},
                                            {"tries", bot_.tries()},
                                            {"cells", cells}});
      }
    }
  }

  // A copy of the level as it stands, for the play-test and the bot: the file need not be saved.
  std::optional<std::string> writeCopy(const OrderedJson& value, std::string& why) {
    if (scratch_.empty()) {
      why = "no folder for the copy";
      return std::nullopt;
    }
    const std::string path = (scratch_ / fs::path(editor_->document().path()).filename()).string();
    if (!engine::writeFileAtomically(path, engine::formatJson(value), why)) return std::nullopt;
    return path;
  }

  void startBotCheck() {
    std::string why;
    if (!editor_->check().problems.empty()) {
      status_.bot = "fix the level's problems first: the game refuses it";
      return;
    }
    auto copy = writeCopy(editor_->document().value(), why);
    if (!copy || !bot_.start("/proc/self/exe", *copy, BOT_TRIES, options_.seed, why)) {
      status_.bot = "the bot cannot play: " + why;
      return;
    }
    status_.botRunning = true;
    status_.botCells.clear();
    status_.bot = "the bot is playing " + std::to_string(BOT_TRIES) + " tries...";
  }

  // Plays the level as it stands (from the start or a waypoint) in the game, then edits again.
  int play(engine::WindowHost* host) {
    const std::size_t from = *playFrom_;
    playFrom_.reset();
    const std::string fromName = editor_->check().outline.level && from < editor_->check().outline.level->waypoints.size()
                                     ? editor_->check().outline.level->waypoints[from].name
                                     : "start";
    std::string why;
    if (!editor_->check().problems.empty()) {
      status_.play = "fix the level's problems first: the game refuses it";
      return 0;
    }
    auto copy = playCopyFrom(editor_->document().value(), from, why);
    std::optional<std::string> path = copy ? writeCopy(*copy, why) : std::nullopt;
    if (!path) {
      status_.play = "cannot play: " + why;
      return 0;
    }
    Options o;
    o.headless = options_.headless;
    o.level = *path;
    o.seed = options_.seed;
    o.savePath = (scratch_ / ("progress-" + std::to_string(++plays_))).string();  // a fresh player each time
    o.saveGiven = true;
    o.windowWidth = PLAY_WINDOW.x;
    o.windowHeight = PLAY_WINDOW.y;
    o.fixedFrames = options_.fixedFrames;
    o.frames = options_.frames > 0 ? std::max(1LL, options_.frames - frame_) : 0;
    o.screenshotPath = options_.screenshotPath;  // the picture may fall in the play-test
    o.screenshotAt = screenshotIn();
    Session session(o);
    engine::Problems problems;
    if (!session.prepare(problems)) {
      status_.play = "cannot play: " + problems.text();
      return 0;
    }
    if (script_) locateInScene(*script_, session.engine());
    session.takeInput([this, &session](engine::InputSnapshot& s) {
      clock_ += session.engine().time().unscaledDeltaTime;
      return feed(s, session.engine());
    });
    const long long began = frame_;
    if (editor_->emit) editor_->emit("Editor.PlayStarted", {{"from", fromName}, {"file", *path}});
    const int status = options_.headless ? session.runHeadless() : session.runWindowed(host);
    if (editor_->emit) editor_->emit("Editor.PlayEnded", {{"from", fromName}, {"frames", frame_ - began}, {"status", status}});
    if (script_) locateInEditor();
    status_.play = "played from " + fromName + "; back to editing";
    return scriptFailed_ ? 3 : 0;
  }

  bool outOfFrames() const { return options_.frames > 0 && frame_ >= options_.frames; }
  // Each run of the window counts its own time: the picture's is what is left of the editor's.
  double screenshotIn() const { return std::max(0.0, options_.screenshotAt - clock_); }
  bool scriptDone() const { return script_ && script_->finished() && !bot_.running(); }

  int runHeadless() {
    for (;;) {
      HeadlessOptions h;
      h.frames = options_.frames > 0 ? options_.frames - frame_ : script_ ? kLastScriptFrame : HEADLESS_FRAMES;
      h.beforeFrame = [this](engine::InputSnapshot& s) { return editFrame(s); };
      h.shouldStop = [this] { return quit_ || playFrom_ || scriptDone() || outOfFrames(); };
      if (runHeadlessFrames(h) != 0) return finish(EXIT_BAD_SCRIPT, "script error");
      if (playFrom_ && !outOfFrames()) {
        if (play(nullptr) != 0) return finish(EXIT_BAD_SCRIPT, "script error");
        continue;
      }
      return finish(EXIT_DONE, quit_ ? "quit" : scriptDone() ? "script done" : "frame limit");
    }
  }

  int runHeadlessFrames(const HeadlessOptions& h) { return h.frames > 0 ? app::runHeadless(*engine_, h) : 0; }

  int runWindowed() {
    engine::WindowOptions w;
    w.width = options_.windowWidth;
    w.height = options_.windowHeight;
    w.benchFrames = options_.benchFrames;
    w.fixedFrames = options_.fixedFrames;
    w.immediateUi = true;
    w.title = title();
    w.liveTitle = [this] { return title(); };
    w.beforeFrame = [this](engine::InputSnapshot& s) {
      if (!editFrame(s)) s.quitRequested = true;
    };
    auto host = engine::WindowHost::open(w);
    if (!host) return finish(EXIT_DATA_ERROR, "window error");
    for (;;) {
      w.maxFrames = options_.frames > 0 ? options_.frames - frame_ : 0;
      w.screenshotPath = options_.screenshotPath;
      w.screenshotAt = screenshotIn();
      const int status = host->run(*engine_, w);
      if (status != 0) return finish(EXIT_DATA_ERROR, "window error");  // no display, no GL
      if (scriptFailed_) return finish(EXIT_BAD_SCRIPT, "script error");
      if (host->tookScreenshot()) return finish(EXIT_DONE, "screenshot");
      if (playFrom_ && !outOfFrames()) {
        if (play(host.get()) != 0) return finish(EXIT_BAD_SCRIPT, "script error");
        if (host->tookScreenshot()) return finish(EXIT_DONE, "screenshot");
        continue;
      }
      return finish(EXIT_DONE, quit_ ? "quit" : "window closed");
    }
  }

  int finish(int status, const std::string& reason) {
    endReason_ = reason;
    return status;
  }

  std::string title() const {
    const std::string name = fs::path(editor_->document().path()).filename().string();
    return (editor_->document().dirty() ? "* " : "") + name + " - Quorral level editor";
  }

  Options options_;
  int exit_ = 0;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<Trace> trace_;
  std::optional<InputScript> script_;
  std::unique_ptr<ImguiFrame> imgui_;
  std::unique_ptr<EditView> view_;
  std::unique_ptr<LevelEditor> editor_;
  std::unique_ptr<ViewTools> tools_;
  std::unique_ptr<EditorPanels> panels_;
  BotCheck bot_;
  RunStatus status_;
  EditorRequests requests_;
  std::optional<std::size_t> playFrom_;
  long long frame_ = 0;  // frames of the whole run, editing and playing: the script's clock
  double clock_ = 0;
  int plays_ = 0;
  bool quit_ = false;
  bool scriptFailed_ = false;
  std::string endReason_;
  fs::path scratch_;
};

}  // namespace

int runEditor(const Options& options) {
  EditorRun run(options);
  return run.run();
}

}  // namespace app
