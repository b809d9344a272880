/*
 * Keeps the input snapshot itself and edits it as SDL events arrive. One pointer serves mouse and
 * touch: whichever goes down first owns it until its own release, and presses from others are
 * ignored meanwhile. beginFrame() must run before a frame's events are handled, so that pressed,
 * released and key flags describe that frame alone.
 */
#include "engine/platform/sdl_input.h"

namespace engine {

namespace {

std::optional<Key> keyOf(SDL_Keycode k) {
  switch (k) {
    case SDLK_SPACE: return Key::Space;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_1: return Key::Num1;
    case SDLK_2: return Key::Num2;
    case SDLK_F1: return Key::F1;
    case SDLK_ESCAPE: return Key::Escape;
    default: return std::nullopt;
  }
}

}  // namespace

void SdlInput::beginFrame() {
  // Position, down and quitRequested carry over. A quick tap can set both pressed and released in
  // one frame, leaving down false.
  snapshot_.pointer.pressed = false;
  snapshot_.pointer.released = false;
  snapshot_.keysPressed.fill(false);
}

glm::vec2 SdlInput::toDrawable(SDL_Window* window, float x, float y) const {
  int ww = 1, wh = 1, dw = 1, dh = 1;
  SDL_GetWindowSize(window, &ww, &wh);
  SDL_GL_GetDrawableSize(window, &dw, &dh);
  return {x * static_cast<float>(dw) / static_cast<float>(ww > 0 ? ww : 1),
          y * static_cast<float>(dh) / static_cast<float>(wh > 0 ? wh : 1)};
}

void SdlInput::press(glm::vec2 at, int finger) {
  PointerState& p = snapshot_.pointer;
  p.down = true;
  p.pressed = true;
  // The finger id stays after release, so code that tests it also tests down.
  p.position = at;
  p.finger = finger;
}

void SdlInput::release(glm::vec2 at) {
  PointerState& p = snapshot_.pointer;
  p.down = false;
  p.released = true;
  p.position = at;
}

void SdlInput::handle(const SDL_Event& e, SDL_Window* window) {
  PointerState& p = snapshot_.pointer;
  int dw = 1, dh = 1;
  SDL_GL_GetDrawableSize(window, &dw, &dh);
  switch (e.type) {
    case SDL_QUIT: snapshot_.quitRequested = true; break;
    case SDL_KEYDOWN:
      if (e.key.repeat) break;
      if (auto k = keyOf(e.key.keysym.sym)) snapshot_.keysPressed[static_cast<std::size_t>(*k)] = true;
      break;
    case SDL_MOUSEBUTTONDOWN:
      // When a finger already holds the pointer, mouseHeld_ stays false, so the matching button-up
      // is ignored too. The -1 passed to press() marks the mouse as owner.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || p.down) break;
      mouseHeld_ = true;
      press(toDrawable(window, static_cast<float>(e.button.x), static_cast<float>(e.button.y)), -1);
      break;
    case SDL_MOUSEBUTTONUP:
      // Without mouseHeld_, letting go of the button could end a press that belongs to a finger.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseHeld_) break;
      mouseHeld_ = false;
      release(toDrawable(window, static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      break;
    case SDL_MOUSEMOTION:
      // The mouse shows where it is even when not pressed; a finger's pointer is the finger's.
      if (e.motion.which == SDL_TOUCH_MOUSEID || (p.down && p.finger >= 0)) break;
      p.position = toDrawable(window, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      break;
    case SDL_FINGERDOWN:
      if (p.down) break;  // a second finger is not the primary pointer
      press({e.tfinger.x * static_cast<float>(dw), e.tfinger.y * static_cast<float>(dh)}, static_cast<int>(e.tfinger.fingerId));
      break;
    case SDL_FINGERMOTION:
      // Only the owning finger moves the pointer; touch coordinates are fractions, so 0.5 of 1080
      // pixels is 540.
      if (p.down && p.finger == static_cast<int>(e.tfinger.fingerId))
        p.position = {e.tfinger.x * static_cast<float>(dw), e.tfinger.y * static_cast<float>(dh)};
      break;
    case SDL_FINGERUP:
      if (p.down && p.finger == static_cast<int>(e.tfinger.fingerId))
        release({e.tfinger.x * static_cast<float>(dw), e.tfinger.y * static_cast<float>(dh)});
      break;
    default: break;
  }
}

}  // namespace engine
