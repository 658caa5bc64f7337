// Key translation of the window backend: SDL key presses, releases and typed
// text become the display events a Windows console window gets.
//
// SDL delivers Enter, Backspace, Tab, Esc and Ctrl+letter as key presses
// without text, so their "character typed" bytes are made here from the key
// and modifiers (keymap_control_char: Ctrl+C = 3, Enter = 13, Ctrl+Enter = 10,
// Ctrl+Backspace = 127 ...). Printable characters come from SDL_TEXTINPUT as
// UTF-8 and become Windows-1252 bytes (a character outside it is dropped).
// AltGr (SDL's Mode key) counts as Ctrl+Alt, as on Windows.
#pragma once

#include <SDL2/SDL.h>

#include <vector>

#include "platform/display.h"

namespace platform {

// The virtual key of an SDL key: by key symbol for letters, digits, function,
// editing and punctuation keys (the layout's letter), by scan code for keypad
// keys (which follow Num Lock) and for letters and digits of layouts whose
// symbols are not Latin. vk_none when the key has no Windows counterpart.
int keymap_sdl_key(SDL_Keycode sym, SDL_Scancode scancode, Uint16 kmod);

// Modifier bits of SDL's modifier state.
unsigned keymap_sdl_mods(Uint16 kmod);

// SDL_KEYDOWN: key_down, then the control byte the key types, if any.
void keymap_sdl_key_down(const SDL_Keysym& keysym, std::vector<display_event>& out);

// SDL_KEYUP: key_up.
void keymap_sdl_key_up(const SDL_Keysym& keysym, std::vector<display_event>& out);

// SDL_TEXTINPUT: one char_typed per Windows-1252 character of the UTF-8 text,
// with the modifiers held (kmod); nothing with Alt alone or Ctrl alone.
void keymap_sdl_text(const char* utf8, Uint16 kmod, std::vector<display_event>& out);

}  // namespace platform
