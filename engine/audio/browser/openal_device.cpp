// The browser's device: emscripten's OpenAL, which plays through the page's Web Audio context.
// Browsers hold a page's audio until the player touches it: the first touch, click or key starts
// it, and a hidden tab suspends it until the tab shows again. The page can read the context's state
// as Module.audioState ("suspended", "running").
#include <emscripten/emscripten.h>

#include "engine/audio/openal_backend.h"

namespace engine {

namespace {

EM_JS(int, quorral_audio_watch, (), {
  var ctx = AL.currentCtx && AL.currentCtx.audioCtx;
  if (!ctx) return 0;
  var tell = function() { Module.audioState = ctx.state; };
  var touched = false;
  var start = function() {
    touched = true;
    if (ctx.state !== 'running' && !document.hidden) ctx.resume().then(tell, tell);
  };
  // touchend, not touchstart: a touch counts as the player's gesture once the finger lifts.
  ['touchend', 'mouseup', 'pointerup', 'keydown', 'click'].forEach(function(e) { window.addEventListener(e, start, true); });
  document.addEventListener('visibilitychange', function() {
    if (document.hidden) ctx.suspend().then(tell, tell);
    else if (touched) ctx.resume().then(tell, tell);
  });
  ctx.onstatechange = tell;
  tell();
  return 1;
});

EM_JS(int, quorral_audio_running, (), {
  var ctx = AL.currentCtx && AL.currentCtx.audioCtx;
  return ctx && ctx.state === 'running' ? 1 : 0;
});

}  // namespace

std::unique_ptr<AudioBackend> openAudioDevice(Problems& problems) {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    problems.add("", "", "this browser has no Web Audio");
    return nullptr;
  }
  auto backend = std::make_unique<OpenAlBackend>(device, "OpenAL on Web Audio", nullptr,
                                                 [] { return quorral_audio_running() != 0; });
  if (!backend->ready() || !quorral_audio_watch()) {
    problems.add("", "", "the page's audio could not start");
    return nullptr;
  }
  return backend;
}

}  // namespace engine
