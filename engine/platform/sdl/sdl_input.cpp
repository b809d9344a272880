#include "engine/platform/sdl/sdl_input.h"

namespace engine {

namespace {

std::optional<Key> keyOf(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
  switch (k) {
    case SDLK_SPACE: return Key::Space;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_1: return Key::Num1;
    case SDLK_2: return Key::Num2;
    case SDLK_F1: return Key::F1;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_RETURN: case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_TAB: return Key::Tab;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_HOME: return Key::Home;
    case SDLK_END: return Key::End;
    case SDLK_INSERT: return Key::Insert;
    case SDLK_F2: return Key::F2;
    case SDLK_F5: return Key::F5;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return Key::Shift;
    case SDLK_LCTRL: case SDLK_RCTRL: return Key::Ctrl;
    case SDLK_LALT: case SDLK_RALT: return Key::Alt;
    default: return std::nullopt;
  }
}

// Window points to drawable pixels.
glm::vec2 toDrawable(SDL_Window* window, int x, int y) {
  // On a 540-point window with a 1080-pixel drawable, x = 100 becomes 200. A zero window size
  // divides by 1 instead.
  int ww = 1, wh = 1, dw = 1, dh = 1;
  SDL_GetWindowSize(window, &ww, &wh);
  SDL_GL_GetDrawableSize(window, &dw, &dh);
  return {static_cast<float>(x) * static_cast<float>(dw) / static_cast<float>(ww > 0 ? ww : 1),
          static_cast<float>(y) * static_cast<float>(dh) / static_cast<float>(wh > 0 ? wh : 1)};
}

}  // namespace

void SdlInput::handle(const SDL_Event& e, SDL_Window* window) {
  int dw = 1, dh = 1;
  SDL_GL_GetDrawableSize(window, &dw, &dh);
  auto fingerAt = [&] { return glm::vec2(e.tfinger.x * static_cast<float>(dw), e.tfinger.y * static_cast<float>(dh)); };
  const bool leftMouse = (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) &&
                         e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT;
  switch (e.type) {
    case SDL_QUIT: tracker_.quit(); break;
    case SDL_KEYDOWN:
      if (auto k = keyOf(e.key.keysym.sym)) tracker_.keyDown(*k, e.key.repeat != 0);
      break;
    case SDL_KEYUP:
      if (auto k = keyOf(e.key.keysym.sym)) tracker_.keyUp(*k);
      break;
    case SDL_TEXTINPUT: tracker_.text(e.text.text); break;
    case SDL_MOUSEWHEEL:
      if (e.wheel.which != SDL_TOUCH_MOUSEID) tracker_.wheel(e.wheel.preciseY);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (leftMouse) {
        const glm::vec2 at = toDrawable(window, e.button.x, e.button.y);
        e.type == SDL_MOUSEBUTTONDOWN ? tracker_.mouseDown(at) : tracker_.mouseUp(at);
      } else if (e.button.which != SDL_TOUCH_MOUSEID &&
                 (e.button.button == SDL_BUTTON_RIGHT || e.button.button == SDL_BUTTON_MIDDLE)) {
        tracker_.otherButton(e.button.button == SDL_BUTTON_RIGHT, e.type == SDL_MOUSEBUTTONDOWN);
      }
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID) tracker_.mouseMove(toDrawable(window, e.motion.x, e.motion.y));
      break;
    case SDL_FINGERDOWN: tracker_.fingerDown(static_cast<int>(e.tfinger.fingerId), fingerAt()); break;
    case SDL_FINGERMOTION: tracker_.fingerMove(static_cast<int>(e.tfinger.fingerId), fingerAt()); break;
    case SDL_FINGERUP: tracker_.fingerUp(static_cast<int>(e.tfinger.fingerId), fingerAt()); break;
    default: break;
  }
}

}  // namespace engine
