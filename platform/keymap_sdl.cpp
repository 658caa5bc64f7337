// SDL key translation (see keymap_sdl.h).
#include "platform/keymap_sdl.h"

#include <string>

#include "platform/keymap_common.h"
#include "platform/text.h"

namespace platform {

namespace {

// One SDL key symbol and its virtual key.
struct sym_key {
  SDL_Keycode sym;  // SDL's key symbol
  int key;          // the virtual key
};

// Order matters only where a symbol repeats; the first match wins. Letters, digits and keypad keys
// are handled before this table is searched.
constexpr sym_key sym_keys[] = {
    {SDLK_RETURN, vk_return},
    {SDLK_RETURN2, vk_return},
    {SDLK_KP_ENTER, vk_return},
    {SDLK_BACKSPACE, vk_back},
    {SDLK_TAB, vk_tab},
    {SDLK_ESCAPE, vk_escape},
    {SDLK_SPACE, vk_space},
    {SDLK_PAGEUP, vk_prior},
    {SDLK_PAGEDOWN, vk_next},
    {SDLK_END, vk_end},
    {SDLK_HOME, vk_home},
    {SDLK_LEFT, vk_left},
    {SDLK_UP, vk_up},
    {SDLK_RIGHT, vk_right},
    {SDLK_DOWN, vk_down},
    {SDLK_INSERT, vk_insert},
    {SDLK_DELETE, vk_delete},
    {SDLK_F1, vk_f1},
    {SDLK_F2, vk_f1 + 1},
    {SDLK_F3, vk_f1 + 2},
    {SDLK_F4, vk_f1 + 3},
    {SDLK_F5, vk_f1 + 4},
    {SDLK_F6, vk_f1 + 5},
    {SDLK_F7, vk_f1 + 6},
    {SDLK_F8, vk_f1 + 7},
    {SDLK_F9, vk_f1 + 8},
    {SDLK_F10, vk_f10},
    {SDLK_F11, vk_f11},
    {SDLK_F12, vk_f12},
    {SDLK_LSHIFT, vk_shift},
    {SDLK_RSHIFT, vk_shift},
    {SDLK_LCTRL, vk_control},
    {SDLK_RCTRL, vk_control},
    {SDLK_LALT, vk_menu},
    {SDLK_RALT, vk_menu},
    {SDLK_MODE, vk_menu},
    {SDLK_CAPSLOCK, 0x14},
    {SDLK_NUMLOCKCLEAR, 0x90},
    {SDLK_SCROLLLOCK, 0x91},
    {SDLK_SEMICOLON, vk_oem_1},
    {SDLK_EQUALS, vk_oem_plus},
    {SDLK_COMMA, vk_oem_comma},
    {SDLK_MINUS, vk_oem_minus},
    {SDLK_PERIOD, vk_oem_period},
    {SDLK_SLASH, vk_oem_2},
    {SDLK_BACKQUOTE, vk_oem_3},
    {SDLK_LEFTBRACKET, vk_oem_4},
    {SDLK_BACKSLASH, vk_oem_5},
    {SDLK_RIGHTBRACKET, vk_oem_6},
    {SDLK_QUOTE, vk_oem_7},
};

// Keypad keys by scan code: the key with Num Lock on, and without.
struct keypad_key {
  SDL_Scancode scancode;  // SDL's scan code
  int with_num_lock;      // virtual key with Num Lock on
  int without_num_lock;   // ... and off
};

// Searched by scan code before any symbol, so a keypad key never reaches the symbol table. A
// keypad 7 gives vk_numpad0 + 7 with Num Lock on and vk_home with it off.
constexpr keypad_key keypad_keys[] = {
    {SDL_SCANCODE_KP_0, vk_numpad0, vk_insert},
    {SDL_SCANCODE_KP_1, vk_numpad0 + 1, vk_end},
    {SDL_SCANCODE_KP_2, vk_numpad0 + 2, vk_down},
    {SDL_SCANCODE_KP_3, vk_numpad0 + 3, vk_next},
    {SDL_SCANCODE_KP_4, vk_numpad0 + 4, vk_left},
    {SDL_SCANCODE_KP_5, vk_numpad0 + 5, vk_clear},
    {SDL_SCANCODE_KP_6, vk_numpad0 + 6, vk_right},
    {SDL_SCANCODE_KP_7, vk_numpad0 + 7, vk_home},
    {SDL_SCANCODE_KP_8, vk_numpad0 + 8, vk_up},
    {SDL_SCANCODE_KP_9, vk_numpad0 + 9, vk_prior},
    {SDL_SCANCODE_KP_PERIOD, vk_decimal, vk_delete},
    {SDL_SCANCODE_KP_DIVIDE, vk_divide, vk_divide},
    {SDL_SCANCODE_KP_MULTIPLY, vk_multiply, vk_multiply},
    {SDL_SCANCODE_KP_MINUS, vk_subtract, vk_subtract},
    {SDL_SCANCODE_KP_PLUS, vk_add, vk_add},
};

}  // namespace

// Left and right modifier keys collapse into one bit each, because KMOD_SHIFT, KMOD_CTRL and
// KMOD_ALT each cover both sides.
unsigned keymap_sdl_mods(Uint16 kmod) {
  unsigned mods = 0;
  if (kmod & KMOD_SHIFT) mods |= mod_shift;
  if (kmod & KMOD_CTRL) mods |= mod_ctrl;
  if (kmod & KMOD_ALT) mods |= mod_alt;
  // The Mode key (AltGr) sets both Ctrl and Alt. keymap_types_printable then still lets its text
  // through, while keymap_control_char types nothing for it.
  if (kmod & KMOD_MODE) mods |= mod_ctrl | mod_alt;
  return mods;
}

// The lookup order is keypad scan codes, then Pause, letter and digit symbols, then the symbol
// table. Letter and digit scan codes come last, for layouts whose symbols fall outside SDLK_a to
// SDLK_z and SDLK_0 to SDLK_9.
int keymap_sdl_key(SDL_Keycode sym, SDL_Scancode scancode, Uint16 kmod) {
  for (const keypad_key& k : keypad_keys) {
    if (k.scancode == scancode) return (kmod & KMOD_NUM) ? k.with_num_lock : k.without_num_lock;
  }
  // Ctrl+Pause is reported as Break (vk_cancel), as a Windows keyboard does.
  if (sym == SDLK_PAUSE) return (kmod & KMOD_CTRL) ? vk_cancel : vk_pause;
  if (sym >= SDLK_a && sym <= SDLK_z) return vk_a + (sym - SDLK_a);
  if (sym >= SDLK_0 && sym <= SDLK_9) return vk_0 + (sym - SDLK_0);
  for (const sym_key& k : sym_keys) {
    if (k.sym == sym) return k.key;
  }
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
    return vk_a + (scancode - SDL_SCANCODE_A);
  }
  // SDL numbers the digit scan codes 1 to 9 first and 0 after them, so 0 is handled separately.
  // SDL_SCANCODE_3 gives vk_0 + 1 + 2, which is vk_0 + 3.
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
    return vk_0 + 1 + (scancode - SDL_SCANCODE_1);
  }
  if (scancode == SDL_SCANCODE_0) return vk_0;
  if (scancode == SDL_SCANCODE_INTERNATIONAL1) return vk_abnt_c1;
  if (scancode == SDL_SCANCODE_NONUSBACKSLASH) return vk_oem_102;
  return vk_none;
}

void keymap_sdl_key_down(const SDL_Keysym& keysym, std::vector<display_event>& out) {
  int key = keymap_sdl_key(keysym.sym, keysym.scancode, keysym.mod);
  // The character is -1 because printable characters arrive later through keymap_sdl_text. Only
  // the control byte of the key and modifiers is typed here.
  keymap_press(key, keymap_sdl_mods(keysym.mod), -1, out);
}

void keymap_sdl_key_up(const SDL_Keysym& keysym, std::vector<display_event>& out) {
  int key = keymap_sdl_key(keysym.sym, keysym.scancode, keysym.mod);
  // Unmapped keys are dropped on release as they are on press, so every key_up has a matching
  // key_down.
  if (key != vk_none)
    out.push_back(
        make_display_event(display_event_type::key_up, key, 0, keymap_sdl_mods(keysym.mod)));
}

void keymap_sdl_text(const char* utf8, Uint16 kmod, std::vector<display_event>& out) {
  unsigned mods = keymap_sdl_mods(kmod);
  // With Alt alone or Ctrl alone, the whole text is dropped.
  if (utf8 == nullptr || !keymap_types_printable(mods)) return;
  for (char c : utf8_to_w1252(utf8)) {
    auto ch = static_cast<std::uint8_t>(c);
    // Control bytes and DEL in the converted text are skipped. Those bytes come only from key
    // presses through keymap_control_char.
    if (ch < 32 || ch == 127) continue;
    out.push_back(make_display_event(display_event_type::char_typed, vk_none, ch, mods));
  }
}

}  // namespace platform
