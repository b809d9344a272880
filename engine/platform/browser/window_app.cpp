// The browser's window: a canvas in the page, WebGL 2 through emscripten's HTML5 API, the main loop on
// the page's animation frames.
#include "engine/platform/window_app.h"

#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/audio/audio.h"
#include "engine/haptics/haptics.h"
#include "engine/input/pointer_tracker.h"
#include "engine/platform/browser/browser_haptics.h"
#include "engine/platform/browser/browser_storage.h"
#include "engine/render/debug_draw.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

constexpr const char* CANVAS = "#canvas";

// Sharper than 2 pixels a point is lost on a phone and costs fill rate that 60 fps needs.
constexpr double MAX_PIXEL_RATIO = 2.0;
// When frames come slower than this, the resolution steps down (never below one pixel a point).
constexpr double SLOW_FRAME_MS = 1000.0 / 50;
constexpr double PIXEL_RATIO_STEP = 0.25;
constexpr double CHECK_EVERY_MS = 1500;
// The first frames carry the start's one-off work (a level being built, code being compiled): the
// frame rate is judged only after this much play. Each resize makes the browser wait for the GPU.
constexpr double SETTLE_MS = 4000;

// The canvas's top-left corner in the page, in CSS pixels.
EM_JS(void, quorral_canvas_origin, (double* x, double* y), {
  var r = document.querySelector('#canvas').getBoundingClientRect();
  HEAPF64[x >> 3] = r.left;
  HEAPF64[y >> 3] = r.top;
});

// Tells the page about each frame (its loading screen, the tests' frame counter).
EM_JS(void, quorral_frame_shown, (double frames, double frameMs, int width, int height, double realSeconds), {
  if (Module.onFrame) Module.onFrame(frames, frameMs, width, height, realSeconds);
});

// Tells the page about each start-up step (its loading bar, the figures of the start-up).
EM_JS(void, quorral_startup_step, (const char* name, double ms, double ran, double left), {
  if (Module.onStartupStep) Module.onStartupStep(UTF8ToString(name), ms, ran, left);
});

// Work of one task of the page's start-up: steps run until this much time has gone, then the page
// gets its turn (a step is never cut, so the longest step bounds the task).
constexpr double STARTUP_SLICE_MS = 4.0;

struct StartupRun {
  Startup* startup = nullptr;
  std::function<int(bool)> done;
};

void startupSlice(void* user) {
  auto* run = static_cast<StartupRun*>(user);
  const double start = emscripten_get_now();
  bool ok = true;
  while (ok && !run->startup->done()) {
    const double began = emscripten_get_now();
    ok = run->startup->runNext();
    const double now = emscripten_get_now();
    quorral_startup_step(run->startup->lastName().c_str(), now - began, static_cast<double>(run->startup->ran()),
                         static_cast<double>(run->startup->left()));
    if (ok && !run->startup->done() && now - start >= STARTUP_SLICE_MS) {
      emscripten_set_immediate(startupSlice, run);
      return;
    }
  }
  const std::function<int(bool)> done = std::move(run->done);
  delete run;
  // As main() returning: the page hears the status (its quit handler), and a frame loop keeps it.
  std::exit(done(ok));
}

struct BrowserWindow {
  Engine* engine = nullptr;
  WindowOptions options;
  PointerTracker tracker;
  std::unique_ptr<Renderer> renderer;
  glm::ivec2 drawable{0};
  glm::dvec2 cssSize{1};
  double pixelRatio = 1;   // drawable pixels per CSS pixel
  double ratioLimit = MAX_PIXEL_RATIO;
  double last = 0;
  long long frames = 0;
  double settleStart = 0;  // the first frame rate watched
  double slowCheckStart = 0;
  int slowCheckFrames = 0;
  bool cheapest = false;  // nothing left to make cheaper
  bool hidden = false;
  bool resumed = false;  // the next frame is the first since the page came back into sight

  glm::vec2 toDrawable(long clientX, long clientY) const {
    double left = 0, top = 0;
    quorral_canvas_origin(&left, &top);
    return {static_cast<float>((static_cast<double>(clientX) - left) * static_cast<double>(drawable.x) / cssSize.x),
            static_cast<float>((static_cast<double>(clientY) - top) * static_cast<double>(drawable.y) / cssSize.y)};
  }

  // The canvas's backing store follows its CSS box and the device's pixel ratio up to the limit.
  void fitCanvas() {
    double w = 0, h = 0;
    emscripten_get_element_css_size(CANVAS, &w, &h);
    cssSize = {std::max(w, 1.0), std::max(h, 1.0)};
    pixelRatio = std::min(emscripten_get_device_pixel_ratio(), ratioLimit);
    const glm::ivec2 want{std::max(1, static_cast<int>(cssSize.x * pixelRatio + 0.5)),
                          std::max(1, static_cast<int>(cssSize.y * pixelRatio + 0.5))};
    if (drawable == glm::ivec2(0)) emscripten_get_canvas_element_size(CANVAS, &drawable.x, &drawable.y);  // as the page made it
    if (want != drawable) {
      emscripten_set_canvas_element_size(CANVAS, want.x, want.y);
      drawable = want;
    }
  }

  // Holds 60 fps on slow devices by drawing fewer pixels, then by cheaper graphics; a scripted run
  // (fixed frames) keeps its size and its look. Pixels cost about the square of the ratio: a slow
  // average goes straight to the ratio it points to (in steps of PIXEL_RATIO_STEP, at least one), so
  // that one resize does what several would.
  void watchFrameRate(double now) {
    if (options.fixedFrames || cheapest) return;
    if (settleStart == 0) settleStart = now;
    if (now - settleStart < SETTLE_MS) return;
    if (slowCheckFrames++ == 0) slowCheckStart = now;
    if (now - slowCheckStart < CHECK_EVERY_MS || slowCheckFrames < 10) return;
    const double average = (now - slowCheckStart) / (slowCheckFrames - 1);
    slowCheckFrames = 0;
    if (average <= SLOW_FRAME_MS) return;
    if (pixelRatio > 1.0) {
      const double fits = pixelRatio * std::sqrt(SLOW_FRAME_MS / average);
      const double stepped = std::floor(fits / PIXEL_RATIO_STEP) * PIXEL_RATIO_STEP;
      ratioLimit = std::max(1.0, std::min(pixelRatio - PIXEL_RATIO_STEP, stepped));
      std::fprintf(stderr, "window: %.1f ms a frame; drawing at %.2f pixels a point\n", average, ratioLimit);
      return;
    }
    const std::optional<RenderSettings> next = options.cheaper ? options.cheaper() : std::nullopt;
    if (!next) {
      cheapest = true;
      return;
    }
    renderer->setSettings(*next);
    std::fprintf(stderr, "window: %.1f ms a frame at one pixel a point; cheaper graphics\n", average);
  }

  void close(int status) {
    emscripten_cancel_main_loop();
    if (options.onClosed) options.onClosed(status);
  }

  // A display faster than the game asks for (120 Hz phones) shows every second animation frame.
  bool tooSoon(double now) const {
    const int rate = engine->targetFrameRate();
    return frames > 0 && !resumed && !options.fixedFrames && rate > 0 && now - last < 1000.0 / rate - 3.0;
  }

  // A hidden page stops its frames, and the time it stays hidden is no time of the game's: the first
  // frame back lasts one frame, so no wait (real-time ones included) counts the absence. The time
  // scale is left as it was.
  void setHidden(bool now) {
    if (now == hidden) return;
    hidden = now;
    if (hidden) {
      emscripten_pause_main_loop();
      slowCheckFrames = 0;
    } else {
      resumed = true;
      emscripten_resume_main_loop();
    }
    if (options.onHidden) options.onHidden(hidden);
  }

  void tick() {
    if (tooSoon(emscripten_get_now())) return;
    InputSnapshot snap = tracker.snapshot();
    if (options.beforeFrame) options.beforeFrame(snap);
    if (snap.quitRequested) {
      close(0);
      return;
    }
    if (snap.keysPressed[static_cast<std::size_t>(Key::F1)]) engine->system<DebugDraw>().toggle();
    engine->system<Input>().set(snap);
    tracker.beginFrame();  // events until the next frame gather into a fresh set of edges

    fitCanvas();
    engine->setScreenSize(drawable);
    const double frameSeconds = 1.0 / (options.targetFrameRate > 0 ? options.targetFrameRate : 60);
    const double now = emscripten_get_now();
    const double start = now;
    engine->frame(frames == 0 || resumed || options.fixedFrames ? frameSeconds : (now - last) / 1000.0);
    resumed = false;
    const double frameMs = emscripten_get_now() - start;
    last = now;
    renderer->draw(*engine, drawable);
    if (options.afterDraw) options.afterDraw(*renderer, drawable);
    ++frames;
    quorral_frame_shown(static_cast<double>(frames), frameMs, drawable.x, drawable.y, engine->time().unscaledTime);
    watchFrameRate(now);
    if (options.maxFrames > 0 && frames >= options.maxFrames) close(0);
  }
};

// Escape stays the browser's (it leaves full screen): a page has no window for the game to quit.
std::optional<Key> keyOf(const char* code) {
  struct Name { const char* code; Key key; };
  static constexpr Name names[] = {{"Space", Key::Space}, {"Backspace", Key::Backspace}, {"Digit1", Key::Num1},
                                   {"Digit2", Key::Num2}, {"F1", Key::F1}};
  for (const Name& n : names)
    if (std::strcmp(code, n.code) == 0) return n.key;
  return std::nullopt;
}

BrowserWindow& window(void* user) { return *static_cast<BrowserWindow*>(user); }

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* user) {
  BrowserWindow& w = window(user);
  const glm::vec2 at = w.toDrawable(e->clientX, e->clientY);
  if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
    w.tracker.mouseMove(at);
    return EM_FALSE;
  }
  if (e->button != 0) return EM_FALSE;
  if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) w.tracker.mouseDown(at);
  if (type == EMSCRIPTEN_EVENT_MOUSEUP) w.tracker.mouseUp(at);
  return EM_TRUE;
}

// Handled touches stop the page from scrolling and zooming, and from making up mouse events.
EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* user) {
  BrowserWindow& w = window(user);
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    const int finger = static_cast<int>(t.identifier);
    const glm::vec2 at = w.toDrawable(t.clientX, t.clientY);
    switch (type) {
      case EMSCRIPTEN_EVENT_TOUCHSTART: w.tracker.fingerDown(finger, at); break;
      case EMSCRIPTEN_EVENT_TOUCHMOVE: w.tracker.fingerMove(finger, at); break;
      case EMSCRIPTEN_EVENT_TOUCHEND: w.tracker.fingerUp(finger, at); break;
      default: w.tracker.fingerCancel(finger); break;
    }
  }
  return EM_TRUE;
}

// Only the game's keys are taken from the page (Space would scroll it, Backspace go back).
EM_BOOL onKey(int, const EmscriptenKeyboardEvent* e, void* user) {
  auto k = keyOf(e->code);
  if (!k) return EM_FALSE;
  if (!e->repeat) window(user).tracker.key(*k);
  return EM_TRUE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
  window(user).setHidden(e->hidden != 0);
  return EM_FALSE;
}

void frameLoop(void* user) { window(user).tick(); }

// The sounds rendered a part at a time: the first play of one (the menu's tune, in the first frames)
// would otherwise render it whole.
constexpr std::size_t SOUND_SAMPLES_PER_STEP = 8192;

void queueSounds(Startup& startup, Audio& audio) {
  startup.add("sounds", [&startup, &audio] {
    if (audio.prepareAhead(SOUND_SAMPLES_PER_STEP)) queueSounds(startup, audio);
    return true;
  });
}

// The renderer's set-up a piece at a time (each shader's result may keep the driver a while).
void queueRendererSetUp(Startup& startup, BrowserWindow* w) {
  startup.add("renderer", [&startup, w] {
    if (!w->renderer->setUpNext(w->drawable)) queueRendererSetUp(startup, w);
    return true;
  });
}

}  // namespace

int runStartup(Startup& startup, std::function<int(bool ok)> done) {
  emscripten_set_immediate(startupSlice, new StartupRun{&startup, std::move(done)});
  emscripten_exit_with_live_runtime();
}

namespace {

// The canvas's WebGL 2 context, current. The page has usually made it already, with these attributes
// (app/web/page.js), and this takes it over.
bool takeContext() {
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.alpha = EM_FALSE;
  attributes.depth = EM_TRUE;
  attributes.stencil = EM_TRUE;  // shadows are looked up only where casters reach
  attributes.antialias = EM_FALSE;  // as on the desktop: multisampling costs software renderers a third
  // The renderer needs nothing beyond WebGL 2; asking for every extension costs the page's start a
  // round trip to the GPU each.
  attributes.enableExtensionsByDefault = EM_FALSE;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(CANVAS, &attributes);
  return context > 0 && emscripten_webgl_make_context_current(context) == EMSCRIPTEN_RESULT_SUCCESS;
}

BrowserWindow* prepared = nullptr;  // made ahead of runWindowed by prepareWindow

}  // namespace

void prepareWindow() {
  if (prepared || !takeContext()) return;  // without a context runWindowed says so
  prepared = new BrowserWindow;
  prepared->renderer = std::make_unique<Renderer>();
  prepared->renderer->prepare();
}

int runWindowed(Engine& engine, const WindowOptions& options) {
  if (!prepared && !takeContext()) {
    std::fprintf(stderr, "window: this browser has no WebGL 2\n");
    if (options.onClosed) options.onClosed(1);
    return 1;
  }
  if (!options.screenshotPath.empty() || options.benchFrames > 0)
    std::fprintf(stderr, "window: screenshots and the drawing benchmark are the desktop's; the page ignores them\n");

  // Lives as long as the page: the animation frames reach it after runWindowed has handed control back.
  BrowserWindow* w = prepared ? prepared : new BrowserWindow;
  prepared = nullptr;
  w->options = options;
  if (!w->renderer) w->renderer = std::make_unique<Renderer>();
  w->renderer->setSettings(options.render);
  w->engine = &engine;
  engine.system<Haptics>().setBackend(std::make_unique<BrowserHaptics>());
  if (options.store) useBrowserStorage(*options.store);

  emscripten_set_mousedown_callback(CANVAS, w, EM_FALSE, onMouse);
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, w, EM_FALSE, onMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, w, EM_FALSE, onMouse);
  emscripten_set_touchstart_callback(CANVAS, w, EM_FALSE, onTouch);
  emscripten_set_touchmove_callback(CANVAS, w, EM_FALSE, onTouch);
  emscripten_set_touchend_callback(CANVAS, w, EM_FALSE, onTouch);
  emscripten_set_touchcancel_callback(CANVAS, w, EM_FALSE, onTouch);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, w, EM_FALSE, onKey);
  emscripten_set_visibilitychange_callback(w, EM_FALSE, onVisibility);

  // Before the first frame, each in a task of its own: the canvas at its size (the page has usually
  // sized it already), the UI's textures handed to the GPU, then the renderer's shaders and what it
  // draws into, which may wait for the GPU (last, so that it has had the longest to compile them).
  static Startup warmUp;
  warmUp.add("canvas", [w] {
    w->fitCanvas();
    return true;
  });
  // Heard from the player's first touch (browsers hold it till then); the page's audio is a while in
  // the making.
  warmUp.add("audio", [w] {
    w->engine->system<Audio>().openDevice();
    return true;
  });
  queueSounds(warmUp, engine.system<Audio>());
  warmUp.add("textures", [w] {
    w->engine->system<UiSystem>().setSink(w->renderer.get());
    return true;
  });
  queueRendererSetUp(warmUp, w);
  return runStartup(warmUp, [w](bool) {
    // fps 0: the browser's animation frames; the engine keeps its own fixed physics steps inside them.
    emscripten_set_main_loop_arg(frameLoop, w, 0, EM_TRUE);
    return 0;  // not reached: the page runs the loop
  });
}

}  // namespace engine
