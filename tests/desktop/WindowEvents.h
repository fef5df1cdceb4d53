// Window events as SDL delivers them for a player's mouse, keys, typing and gamepad, for the tests to
// hand to a desktop session (window coordinates, origin top-left).
#pragma once

#include <SDL.h>

#include <string>

namespace desktop_testing {

// The zeroed event leaves the relative motion and the button state at 0, so a receiver can rely
// only on the position.
inline SDL_Event MouseMotion(SDL_Window* window, int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(window);
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// The type and the state field both say whether the button is down and must agree, as they do in
// SDL's own events.
inline SDL_Event MouseButton(SDL_Window* window, int x, int y, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = SDL_GetWindowID(window);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// Sends no text: a test that wants characters in a field needs TextInput as well.
inline SDL_Event KeyEvent(SDL_Window* window, SDL_Keycode key, SDL_Scancode code, bool down,
                          Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = SDL_GetWindowID(window);
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = code;
    e.key.keysym.mod = mod;
    return e;
}

inline SDL_Event TextInput(SDL_Window* window, const std::string& text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = SDL_GetWindowID(window);
    // The event holds a fixed buffer, so longer text is cut to fit, with its terminator; send long
    // text as several events.
    SDL_strlcpy(e.text.text, text.c_str(), sizeof e.text.text);
    return e;
}

// Takes no window, since SDL ties controller events to a device; these name device 0.
inline SDL_Event PadButtonEvent(SDL_GameControllerButton button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = 0;
    e.cbutton.button = static_cast<Uint8>(button);
    e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

}  // namespace desktop_testing
