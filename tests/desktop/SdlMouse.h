// Mouse events pushed into SDL's queue as the window would report them, for desktop
// tests that click through the backend.
#pragma once

#include <SDL.h>

namespace test {

// A motion, or a left-button press or release, at window point (x, y).
inline void PushMouse(Uint32 windowId, Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.windowID = windowId;
    e.motion.x = x, e.motion.y = y;
  } else {
    e.button.windowID = windowId;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x, e.button.y = y;
  }
  SDL_PushEvent(&e);
}

}  // namespace test
