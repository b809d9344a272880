// Window app: runs an Engine on the platform's screen with an OpenGL ES 3 context (WebGL 2 in the
// browser), in real time at the display's rate. Fills the Input system from the platform's events
// before each frame, plays haptics on the platform's motor and sounds on its audio device (muted while
// the window has no focus), draws the scene and the UI overlay after each frame, and can write a
// screenshot or run a drawing benchmark. The build picks the backend:
// engine/platform/sdl/ (an SDL window) or engine/platform/browser/ (a canvas in a web page).
#pragma once

#include <functional>
#include <optional>
#include <glm/glm.hpp>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/startup.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"

namespace engine {

class Renderer;
class Store;

struct WindowOptions {
  int width = 540;              // pixels, portrait by default
  int height = 960;             // pixels
  std::string title = "Quorral";
  std::string screenshotPath;   // empty: no screenshot; else a PNG of the frame shown at screenshotAt
  double screenshotAt = 0;      // seconds of real time after the first frame; with fixedFrames, of game time
  int benchFrames = 0;          // > 0: draw this many frames unthrottled, print "render: F fps, draw lists X ms, D draw calls and S state changes a frame", exit
  RenderSettings render;        // shadows, edge smoothing and the 3D frame's scale
  // The browser, when frames come too slowly at one pixel a point: the next cheaper settings, or
  // nullopt when there are none.
  std::function<std::optional<RenderSettings>()> cheaper;
  long long maxFrames = 0;      // 0 = until the window is closed
  int targetFrameRate = 60;     // frames per second asked for by the game
  bool fixedFrames = false;     // each frame advances 1/targetFrameRate s of game time, however long it took
  std::function<void(InputSnapshot&)> beforeFrame;  // may add scripted input to the frame's snapshot
  // After the frame is drawn, before it is shown, with the GL context current (a developer's checks).
  std::function<void(Renderer&, glm::ivec2 drawable)> afterDraw;
  std::function<void(int status)> onClosed;  // once, when the window's loop has ended, with its exit status
  // The page went out of sight (true) or came back (false); its frames stop meanwhile. Whatever must
  // stop with them and is not the engine's (sound) stops here. Only the browser's window calls it.
  std::function<void(bool hidden)> onHidden;
  Store* store = nullptr;       // the saves to make lasting where the platform's storage needs it (the browser's)
  // Desktop only. Dear ImGui's frame (built by the caller before each engine frame, ImGui::Render()
  // called) is drawn over the scene; the caller owns the ImGui context for the window's lifetime.
  bool immediateUi = false;
  std::function<std::string()> liveTitle;  // desktop only: the window's title, asked every frame
};

// Returns the process exit status (0 on a normal close). In the browser it never returns: the page's
// animation frames run the engine until the page goes.
int runWindowed(Engine& engine, const WindowOptions& options);

// Readies the screen ahead of runWindowed where the platform can, so that this overlaps the rest of
// the start-up: the page takes its GL context and hands the renderer's shaders to the driver, which
// compiles them meanwhile. Nothing on the desktop, whose window opens in runWindowed.
void prepareWindow();

// Runs the start-up's steps, then `done(ok)`, whose return is the process's exit status. The desktop
// runs them at once and returns that status. The page gives them short tasks of its own, a few
// milliseconds of work each, so that it keeps answering, its loading view moves and no step holds it
// up for long; it never returns, and the status `done` returns ends the page's run (unless `done`
// went on into runWindowed, whose frames then keep it). `startup` must outlive the run.
int runStartup(Startup& startup, std::function<int(bool ok)> done);

}  // namespace engine
