// The shared key rules of the window and terminal backends (see
// keymap_common.h).
#include "platform/keymap_common.h"

namespace platform {

namespace {

// One US-layout punctuation key: its two characters and virtual key.
struct punct_key {
  char plain;    // the character without Shift
  char shifted;  // the character with Shift
  int key;       // its virtual key
};

constexpr punct_key punct_keys[] = {
    {';', ':', vk_oem_1},     {'=', '+', vk_oem_plus},   {',', '<', vk_oem_comma},
    {'-', '_', vk_oem_minus}, {'.', '>', vk_oem_period}, {'/', '?', vk_oem_2},
    {'`', '~', vk_oem_3},     {'[', '{', vk_oem_4},      {'\\', '|', vk_oem_5},
    {']', '}', vk_oem_6},     {'\'', '"', vk_oem_7},     {'1', '!', vk_0 + 1},
    {'2', '@', vk_0 + 2},     {'3', '#', vk_0 + 3},      {'4', '$', vk_0 + 4},
    {'5', '%', vk_0 + 5},     {'6', '^', vk_0 + 6},      {'7', '&', vk_0 + 7},
    {'8', '*', vk_0 + 8},     {'9', '(', vk_0 + 9},      {'0', ')', vk_0},
};

}  // namespace

// Returns the control character a key types with these modifiers, or -1 when it types none. Alt
// always gives -1, and without Ctrl only Return, Backspace, Tab and Escape type anything (13, 8,
// 9, 27).
int keymap_control_char(int key, unsigned mods) {
  const bool ctrl = (mods & mod_ctrl) != 0, alt = (mods & mod_alt) != 0;
  if (alt) return -1;
  if (!ctrl) {
    switch (key) {
      case vk_return:
        return 13;
      case vk_back:
        return 8;
      case vk_tab:
        return 9;
      case vk_escape:
        return 27;
      default:
        return -1;
    }
  }
  // With Ctrl, a letter gives 1 to 26: Ctrl+C is key vk_a + 2, giving 2 + 1 = 3. '[', '\\' and ']'
  // give 27, 28 and 29, as in ASCII.
  if (key >= vk_a && key < vk_a + 26) return key - vk_a + 1;
  switch (key) {
    case vk_oem_4:
    case vk_escape:
      return 27;
    case vk_oem_5:
      return 28;
    case vk_oem_6:
      return 29;
    case vk_space:
      return 32;
    case vk_return:
      return 10;
    case vk_back:
      return 127;
    default:
      return -1;
  }
}

// A printable character counts as typed with neither Ctrl nor Alt, or with both held together.
bool keymap_types_printable(unsigned mods) {
  const bool ctrl = (mods & mod_ctrl) != 0, alt = (mods & mod_alt) != 0;
  return ctrl == alt;
}

// Finds the US-layout key that types a character, setting shifted when Shift is needed. Any other
// byte, including every byte above 127, gives vk_none.
int keymap_key_of_char(std::uint8_t ch, bool& shifted) {
  shifted = false;
  if (ch >= 'a' && ch <= 'z') return vk_a + (ch - 'a');
  if (ch >= 'A' && ch <= 'Z') {
    shifted = true;
    return vk_a + (ch - 'A');
  }
  if (ch == ' ') return vk_space;
  // The table is searched in order. Digits sit at vk_0 + n, with '0' at vk_0 itself.
  for (const punct_key& p : punct_keys) {
    if (ch == static_cast<std::uint8_t>(p.plain)) return p.key;
    if (ch == static_cast<std::uint8_t>(p.shifted)) {
      shifted = true;
      return p.key;
    }
  }
  return vk_none;
}

// Emits key_down only when there is a real key, then at most one char_typed. That is the key's
// control character if it has one, else ch when it is 32 to 255 (not 127) and the modifiers allow
// printing.
void keymap_press(int key, unsigned mods, int ch, std::vector<display_event>& out) {
  if (key != vk_none) out.push_back(make_display_event(display_event_type::key_down, key, 0, mods));
  int typed = keymap_control_char(key, mods);
  if (typed < 0 && ch >= 32 && ch <= 255 && ch != 127 && keymap_types_printable(mods)) typed = ch;
  if (typed >= 0)
    out.push_back(make_display_event(display_event_type::char_typed, vk_none,
                                     static_cast<std::uint8_t>(typed), mods));
}

}  // namespace platform
