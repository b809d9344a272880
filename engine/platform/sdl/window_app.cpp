#include "engine/platform/window_app.h"

#include <GLES3/gl3.h>
#include <SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <memory>
#include <thread>

#include "engine/audio/audio.h"
#include "engine/data/data.h"
#include "engine/haptics/haptics.h"
#include "engine/platform/screenshot.h"
#include "engine/platform/window_host.h"
#include "engine/platform/sdl/sdl_haptics.h"
#include "engine/platform/sdl/sdl_input.h"
#include "engine/render/debug_draw.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;

double secondsBetween(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// The window and its GL ES 3 context; both go when this does.
class GlWindow {
public:
  ~GlWindow() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (sdl_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  bool open(const WindowOptions& o) {
    // Without a display SDL quietly falls back to a driver that shows nothing; a run nobody can see
    // would spin for ever. Asked for by name (SDL_VIDEODRIVER), such a driver is fine. The test comes
    // before SDL starts, whose probing of the display servers prints lines of its own.
    const bool byName = std::getenv("SDL_VIDEODRIVER") != nullptr;
    if (!byName && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return noDisplay();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      std::fprintf(stderr, "window: SDL cannot start video: %s\n", SDL_GetError());
      return false;
    }
    sdl_ = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver ? driver : "";
    const bool invisible = name == "offscreen" || name == "dummy" || name == "evdev";
    if (invisible && !byName) return noDisplay();
    // No multisampling: on the software renderer 4x doubles the CPU time of a frame (sandbox at
    // 540x960; 2x is no cheaper there); the renderer smooths edges in screen space instead.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);  // shadows are looked up only where casters reach
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
      std::fprintf(stderr, "window: SDL cannot open a %dx%d window: %s\n", o.width, o.height, SDL_GetError());
      return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (context_) return true;
    std::fprintf(stderr, "window: no OpenGL ES 3.0 context: %s\n", SDL_GetError());
    return false;
  }

  static bool noDisplay() {
    std::fprintf(stderr,
                 "window: no display found (DISPLAY and WAYLAND_DISPLAY are not set); run with --headless, "
                 "or under xvfb-run\n");
    return false;
  }

  SDL_Window* window() const { return window_; }
  glm::ivec2 drawableSize() const {
    glm::ivec2 s{0};
    SDL_GL_GetDrawableSize(window_, &s.x, &s.y);
    return s;
  }

private:
  bool sdl_ = false;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
};

// Sets the UI's sink for the renderer's lifetime.
struct SinkBinding {
  UiSystem& ui;
  SinkBinding(UiSystem& u, OverlaySink& sink) : ui(u) { ui.setSink(&sink); }
  ~SinkBinding() { ui.setSink(nullptr); }
};

// Dear ImGui's GL ES 3 renderer, for the window's lifetime once a run asks for it.
class ImmediateUi {
public:
  ~ImmediateUi() {
    if (ready_) ImGui_ImplOpenGL3_Shutdown();
  }
  void draw() {
    if (!ImGui::GetCurrentContext()) return;
    if (!ready_) {
      ready_ = ImGui_ImplOpenGL3_Init("#version 300 es");
      if (ready_) ImGui_ImplOpenGL3_CreateDeviceObjects();
    }
    ImDrawData* data = ImGui::GetDrawData();
    if (!ready_ || !data || !data->Valid) return;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplOpenGL3_RenderDrawData(data);
    // Its desktop build asks for state GL ES has not (the polygon mode): the errors are its own.
    while (glGetError() != GL_NO_ERROR) {
    }
  }

private:
  bool ready_ = false;
};

}  // namespace

struct WindowHost::Impl {
  GlWindow gl;
  std::unique_ptr<Renderer> renderer;
  ImmediateUi immediateUi;
  std::string title;
  bool tookScreenshot = false;
};

bool WindowHost::tookScreenshot() const { return impl_->tookScreenshot; }

WindowHost::WindowHost(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
WindowHost::~WindowHost() = default;

std::unique_ptr<WindowHost> WindowHost::open(const WindowOptions& options) {
  auto impl = std::make_unique<Impl>();
  if (!impl->gl.open(options)) return nullptr;
  impl->renderer = std::make_unique<Renderer>();
  impl->title = options.title;
  return std::unique_ptr<WindowHost>(new WindowHost(std::move(impl)));
}

int WindowHost::run(Engine& engine, const WindowOptions& options) {
  GlWindow& gl = impl_->gl;
  Renderer* renderer = impl_->renderer.get();
  impl_->tookScreenshot = false;
  // Each run's own size: the editor's wide window, a play-test's phone.
  int w = 0, h = 0;
  SDL_GetWindowSize(gl.window(), &w, &h);
  if (w != options.width || h != options.height) SDL_SetWindowSize(gl.window(), options.width, options.height);
  bool bench = options.benchFrames > 0;
  // Vsync when it can; the frame pacing below covers drivers that ignore it.
  if (SDL_GL_SetSwapInterval(bench ? 0 : 1) != 0 && !bench) SDL_GL_SetSwapInterval(0);

  engine.system<Haptics>().setBackend(std::make_unique<SdlHaptics>());
  auto& audio = engine.system<Audio>();
  audio.openDevice();
  renderer->setSettings(options.render);
  SinkBinding sink(engine.system<UiSystem>(), *renderer);
  SdlInput sdlInput;
  auto& input = engine.system<Input>();
  auto& debug = engine.system<DebugDraw>();
  if (options.immediateUi) SDL_StartTextInput();

  auto frameRate = [&] {
    if (engine.targetFrameRate() > 0) return engine.targetFrameRate();
    return options.targetFrameRate > 0 ? options.targetFrameRate : 60;
  };
  double frameSeconds = 1.0 / frameRate();
  Clock::time_point first = Clock::now(), last = first, next = first;
  long long frames = 0;
  double drawListMs = 0;
  long long drawCalls = 0, stateChanges = 0;
  for (;;) {
    sdlInput.beginFrame();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      sdlInput.handle(e, gl.window());
      // Sounds go quiet while the player is in another window.
      if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) audio.setFocused(false);
      if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) audio.setFocused(true);
    }
    InputSnapshot snap = sdlInput.snapshot();
    glm::ivec2 drawable = gl.drawableSize();
    engine.setScreenSize(drawable);
    if (options.beforeFrame) options.beforeFrame(snap);
    if (snap.quitRequested) break;
    if (snap.keysPressed[static_cast<std::size_t>(Key::F1)]) debug.toggle();
    input.set(snap);
    if (options.liveTitle) {
      std::string title = options.liveTitle();
      if (title != impl_->title) SDL_SetWindowTitle(gl.window(), (impl_->title = std::move(title)).c_str());
    }

    Clock::time_point now = Clock::now();
    engine.frame(frames == 0 || options.fixedFrames ? frameSeconds : secondsBetween(last, now));
    last = now;
    renderer->draw(engine, drawable);
    if (options.immediateUi) impl_->immediateUi.draw();
    if (options.afterDraw) options.afterDraw(*renderer, drawable);
    drawListMs += renderer->lastDrawListMs();
    drawCalls += renderer->lastDrawCalls();
    stateChanges += renderer->lastStateChanges();
    ++frames;

    // On the fixed clock the picture is taken at that time of the run, however slowly the frames draw.
    const double shownFor = options.fixedFrames ? static_cast<double>(frames) * frameSeconds : secondsBetween(first, Clock::now());
    if (!options.screenshotPath.empty() && shownFor >= options.screenshotAt) {
      Problems problems;
      if (!writePng(options.screenshotPath, drawable.x, drawable.y, renderer->readPixels(drawable), problems)) {
        std::fprintf(stderr, "window: %s\n", problems.text().c_str());
        return 1;
      }
      impl_->tookScreenshot = true;
      return 0;
    }
    SDL_GL_SwapWindow(gl.window());

    if (bench && frames >= options.benchFrames) {
      double seconds = secondsBetween(first, Clock::now());
      const auto n = static_cast<double>(frames);
      std::printf("render: %.1f fps, draw lists %.3f ms, %.0f draw calls and %.0f state changes a frame\n", n / seconds,
                  drawListMs / n, static_cast<double>(drawCalls) / n, static_cast<double>(stateChanges) / n);
      return 0;
    }
    if (options.maxFrames > 0 && frames >= options.maxFrames) break;
    if (!bench) {
      frameSeconds = 1.0 / frameRate();  // the game may ask for another rate at any frame
      // Holds the asked-for rate when vsync is off or faster than the game wants.
      next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(frameSeconds));
      Clock::time_point t = Clock::now();
      if (next > t) std::this_thread::sleep_until(next);
      else if (t - next > std::chrono::milliseconds(100)) next = t;  // fell far behind: do not rush to catch up
    }
  }
  return 0;
}

int runWindowed(Engine& engine, const WindowOptions& options) {
  auto host = WindowHost::open(options);
  const int status = host ? host->run(engine, options) : 1;
  if (options.onClosed) options.onClosed(status);
  return status;
}

void prepareWindow() {}  // the window opens in runWindowed

int runStartup(Startup& startup, std::function<int(bool ok)> done) { return done(startup.runAll()); }

}  // namespace engine
