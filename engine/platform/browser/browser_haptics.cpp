#include "engine/platform/browser/browser_haptics.h"

#include <emscripten/emscripten.h>

namespace engine {

namespace {

// The vibration call has no strength: a light tick is just short.
EM_JS(void, quorral_vibrate, (int milliseconds), {
  if (typeof navigator !== 'undefined' && typeof navigator.vibrate === 'function') navigator.vibrate(milliseconds);
});

}  // namespace

void BrowserHaptics::play(const HapticEffect& effect) {
  const Rumble r = rumbleOf(effect);
  if (r.milliseconds > 0) quorral_vibrate(r.milliseconds);
}

}  // namespace engine
