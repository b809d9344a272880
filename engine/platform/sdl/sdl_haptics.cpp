/*
 * Opens one output at construction and holds it until destruction: the first haptic device that
 * can do simple rumble or, if there is none, a game controller. play() reduces an effect to a
 * strength and a duration and sends them to whichever handle is set.
 */
#include "engine/platform/sdl/sdl_haptics.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

namespace engine {

SdlHaptics::SdlHaptics() {
  if (SDL_InitSubSystem(SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER) != 0) {
    std::fprintf(stderr, "quorral: haptics: SDL cannot start haptics (%s); vibration is off\n", SDL_GetError());
    return;
  }
  // Set only after a successful start, because SDL counts subsystem starts and the destructor must
  // undo exactly this one.
  initialised_ = true;
  for (int i = 0; i < SDL_NumHaptics() && !haptic_; ++i) {
    SDL_Haptic* h = SDL_HapticOpen(i);
    if (h && SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0)
      haptic_ = h;
    else if (h)
      SDL_HapticClose(h);
  }
  for (int i = 0; i < SDL_NumJoysticks() && !haptic_ && !controller_; ++i)
    if (SDL_IsGameController(i)) controller_ = SDL_GameControllerOpen(i);
}

SdlHaptics::~SdlHaptics() {
  if (haptic_) SDL_HapticClose(static_cast<SDL_Haptic*>(haptic_));
  if (controller_) SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
  if (initialised_) SDL_QuitSubSystem(SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER);
}

void SdlHaptics::play(const HapticEffect& effect) {
  const Rumble r = rumbleOf(effect);
  if (r.milliseconds <= 0) return;
  if (haptic_) {
    SDL_HapticRumblePlay(static_cast<SDL_Haptic*>(haptic_), r.strength, static_cast<Uint32>(r.milliseconds));
  } else if (controller_) {
    // Scales 0..1 to the motors' 16-bit range, so 0.5 gives 32767 on both.
    const auto level = static_cast<Uint16>(std::clamp(r.strength, 0.0f, 1.0f) * 0xFFFF);
    SDL_GameControllerRumble(static_cast<SDL_GameController*>(controller_), level, level, static_cast<Uint32>(r.milliseconds));
  }
}

}  // namespace engine
