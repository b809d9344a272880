// The browser's window: a canvas in the page, WebGL 2 through emscripten's HTML5 API, the main loop on
// the page's animation frames.
#include "engine/platform/window_app.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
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
  double slowCheckStart = 0;
  int slowCheckFrames = 0;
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
    if (want != drawable) {
      emscripten_set_canvas_element_size(CANVAS, want.x, want.y);
      drawable = want;
    }
  }

  // Holds 60 fps on slow devices by drawing fewer pixels; a scripted run (fixed frames) keeps its size.
  void watchFrameRate(double now) {
    if (options.fixedFrames || ratioLimit <= 1.0) return;
    if (slowCheckFrames++ == 0) slowCheckStart = now;
    if (now - slowCheckStart < CHECK_EVERY_MS || slowCheckFrames < 10) return;
    const double average = (now - slowCheckStart) / (slowCheckFrames - 1);
    slowCheckFrames = 0;
    if (average > SLOW_FRAME_MS && pixelRatio > 1.0) {
      ratioLimit = std::max(1.0, pixelRatio - PIXEL_RATIO_STEP);
      std::fprintf(stderr, "window: %.1f ms a frame; drawing at %.2f pixels a point\n", average, ratioLimit);
    }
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

}  // namespace

int runWindowed(Engine& engine, const WindowOptions& options) {
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.alpha = EM_FALSE;
  attributes.depth = EM_TRUE;
  attributes.stencil = EM_FALSE;
  attributes.antialias = EM_FALSE;  // as on the desktop: multisampling costs software renderers a third
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(CANVAS, &attributes);
  if (context <= 0 || emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) {
    std::fprintf(stderr, "window: this browser has no WebGL 2\n");
    if (options.onClosed) options.onClosed(1);
    return 1;
  }
  if (!options.screenshotPath.empty() || options.benchFrames > 0)
    std::fprintf(stderr, "window: screenshots and the drawing benchmark are the desktop's; the page ignores them\n");

  // Lives as long as the page: the animation frames reach it after runWindowed has handed control back.
  auto* w = new BrowserWindow;
  w->engine = &engine;
  w->options = options;
  w->renderer = std::make_unique<Renderer>();
  w->renderer->setEdgeSmoothing(options.edgeSmoothing);
  engine.system<UiSystem>().setSink(w->renderer.get());
  engine.system<Haptics>().setBackend(std::make_unique<BrowserHaptics>());
  engine.system<Audio>().openDevice();  // heard from the player's first touch (browsers hold it till then)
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

  w->fitCanvas();
  // fps 0: the browser's animation frames; the engine keeps its own fixed physics steps inside them.
  emscripten_set_main_loop_arg(frameLoop, w, 0, EM_TRUE);
  return 0;  // not reached: the page runs the loop
}

}  // namespace engine
