// Terminal key translation (see keymap_term.h). A sequence is first decoded
// into one key press (key, modifiers, character), then keymap_press turns the
// press into events with the rules shared with the window backend.
#include "platform/keymap_term.h"

#include <string>

#include "platform/keymap_common.h"
#include "platform/text.h"

namespace platform {

namespace {

// One decoded key press.
struct term_press {
  enum class kind { none, key, focus_in, focus_out } what = kind::none;  // what was decoded
  int key = vk_none;                                                     // virtual key
  unsigned mods = 0;                                                     // key_modifier bits
  int ch = -1;  // Windows-1252 character typed, or -1
};

constexpr std::uint8_t esc = 0x1B;

// Final letters of CSI and SS3 sequences (CSI 1;m X / SS3 X).
struct letter_key {
  char final;  // the final byte
  int key;     // its virtual key
};
constexpr letter_key letter_keys[] = {
    {'A', vk_up},     {'B', vk_down},   {'C', vk_right}, {'D', vk_left},
    {'H', vk_home},   {'F', vk_end},    {'P', vk_f1},    {'Q', vk_f1 + 1},
    {'R', vk_f1 + 2}, {'S', vk_f1 + 3}, {'E', vk_clear}, {'M', vk_return},
};

// Numbers of CSI n ~ sequences.
struct tilde_key {
  int number;  // the first parameter
  int key;     // its virtual key
};
constexpr tilde_key tilde_keys[] = {
    {1, vk_home},    {2, vk_insert},  {3, vk_delete},  {4, vk_end},      {5, vk_prior},
    {6, vk_next},    {7, vk_home},    {8, vk_end},     {11, vk_f1},      {12, vk_f1 + 1},
    {13, vk_f1 + 2}, {14, vk_f1 + 3}, {15, vk_f1 + 4}, {17, vk_f1 + 5},  {18, vk_f1 + 6},
    {19, vk_f1 + 7}, {20, vk_f1 + 8}, {21, vk_f1 + 9}, {23, vk_f1 + 10}, {24, vk_f1 + 11},
};

// Modifier bits of an xterm modifier parameter (1 + Shift 1 | Alt 2 | Ctrl 4 | Meta 8).
unsigned xterm_mods(int m) {
  if (m < 2) return 0;
  unsigned bits = static_cast<unsigned>(m - 1);
  unsigned mods = 0;
  if (bits & 1) mods |= mod_shift;
  if (bits & (2 | 8)) mods |= mod_alt;
  if (bits & 4) mods |= mod_ctrl;
  return mods;
}

term_press key_press(int key, unsigned mods, int ch = -1) {
  term_press p;
  p.what = term_press::kind::key;
  p.key = key;
  p.mods = mods;
  p.ch = ch;
  return p;
}

// The press of a character code sent with modifiers (modifyOtherKeys, CSI u).
term_press code_press(int code, unsigned mods) {
  switch (code) {
    case '\r':
      return key_press(vk_return, mods);
    case '\t':
      return key_press(vk_tab, mods);
    case '\b':
    case 0x7F:  // DEL, what most terminals send for Backspace
      return key_press(vk_back, mods);
    case '\x1B':
      return key_press(vk_escape, mods);
    default:
      break;
  }
  std::uint8_t ch = 0;
  if (code < 32 || !codepoint_to_w1252(static_cast<std::uint32_t>(code), ch)) return term_press{};
  bool shifted = false;
  int key = keymap_key_of_char(ch, shifted);
  if ((mods & mod_shift) && ch >= 'a' && ch <= 'z') ch = upper_char(ch);
  if (shifted) mods |= mod_shift;
  // With Ctrl the press types a control byte or nothing (AltGr characters
  // arrive as plain text from such terminals).
  return key_press(key, mods, (mods & mod_ctrl) ? -1 : ch);
}

// A control byte (below 32, or 127) on its own.
term_press control_press(std::uint8_t b) {
  switch (b) {
    case 0x00:
      return key_press(vk_space, mod_ctrl);
    case 0x08:
      return key_press(vk_back, mod_ctrl);
    case 0x09:
      return key_press(vk_tab, 0);
    case 0x0A:
      return key_press(vk_return, mod_ctrl);
    case 0x0D:
      return key_press(vk_return, 0);
    case 0x1B:
      return key_press(vk_escape, 0);
    case 0x1C:
      return key_press(vk_oem_5, mod_ctrl);
    case 0x1D:
      return key_press(vk_oem_6, mod_ctrl);
    case 0x7F:
      return key_press(vk_back, 0);
    default:
      break;
  }
  if (b >= 0x01 && b <= 0x1A) return key_press(vk_a + b - 1, mod_ctrl);
  return term_press{};
}

// Parses the parameters and final byte of a CSI or SS3 sequence starting at
// bytes[at]. Returns the index after the final byte, 0 when cut short, or
// the index of a stray byte (negative, so the sequence is dropped up to it).
long parse_sequence(const std::uint8_t* bytes, std::size_t n, std::size_t at,
                    std::vector<int>& params, std::uint8_t& final) {
  params.assign(1, -1);
  bool foreign = false;
  for (std::size_t i = at; i < n; ++i) {
    std::uint8_t b = bytes[i];
    if (b >= '0' && b <= '9') {
      int& p = params.back();
      p = (p < 0 ? 0 : p) * 10 + (b - '0');
      if (p > 100000) p = 100000;
    } else if (b == ';' || b == ':') {
      params.push_back(-1);
    } else if (b == '$' && !foreign && params.back() >= 0) {  // rxvt: CSI n $ = Shift
      final = b;
      return static_cast<long>(i + 1);
    } else if (b >= 0x20 && b <= 0x3F) {
      // Private markers (< = > ?) and intermediates: replies and reports
      // of the terminal, not keys.
      foreign = true;
    } else if (b >= 0x40 && b <= 0x7E) {
      final = b;
      if (foreign) params.assign(1, -2);
      return static_cast<long>(i + 1);
    } else {
      return -static_cast<long>(i);
    }
  }
  return 0;
}

int param(const std::vector<int>& params, std::size_t i, int fallback) {
  return i < params.size() && params[i] >= 0 ? params[i] : fallback;
}

term_press csi_press(const std::vector<int>& params, std::uint8_t final, bool ss3) {
  if (params[0] == -2) return term_press{};
  const int p0 = param(params, 0, 1);
  if (final == 'u' && !ss3) return code_press(p0, xterm_mods(param(params, 1, 1)));
  if (final == '~' && p0 == 27 && !ss3) {
    return code_press(param(params, 2, -1), xterm_mods(param(params, 1, 1)));
  }
  if (final == '~' || final == '^' || final == '$' || final == '@') {
    unsigned mods = final == '~' ? xterm_mods(param(params, 1, 1)) : 0;
    if (final == '^' || final == '@') mods |= mod_ctrl;
    if (final == '$' || final == '@') mods |= mod_shift;
    for (const tilde_key& t : tilde_keys) {
      if (t.number == p0) return key_press(t.key, mods);
    }
    return term_press{};
  }
  if (final == 'Z' && !ss3) return key_press(vk_tab, mod_shift);
  if ((final == 'I' || final == 'O') && !ss3 && params.size() == 1 && params[0] < 0) {
    term_press p;
    p.what = final == 'I' ? term_press::kind::focus_in : term_press::kind::focus_out;
    return p;
  }
  if (final >= 'a' && final <= 'd') {  // rxvt: CSI a = Shift+Up, SS3 a = Ctrl+Up
    static constexpr int arrows[] = {vk_up, vk_down, vk_right, vk_left};
    return key_press(arrows[final - 'a'], ss3 ? mod_ctrl : mod_shift);
  }
  // CSI 1;m X; older xterms send SS3 m X.
  int m = params.size() > 1 ? param(params, 1, 1) : (ss3 ? param(params, 0, 1) : 1);
  for (const letter_key& l : letter_keys) {
    if (l.final == final) return key_press(l.key, xterm_mods(m), l.key == vk_return ? 13 : -1);
  }
  return term_press{};
}

// Decodes one press at the front; returns bytes used, 0 when cut short.
std::size_t decode_press(const std::uint8_t* bytes, std::size_t n, bool more_may_come,
                         term_press& press) {
  press = term_press{};
  const std::uint8_t b = bytes[0];
  if (b == esc) {
    if (n == 1) {
      if (more_may_come) return 0;
      press = key_press(vk_escape, 0);
      return 1;
    }
    const std::uint8_t b1 = bytes[1];
    if (b1 == esc) {  // Esc pressed twice while the program was busy
      press = key_press(vk_escape, 0);
      return 1;
    }
    if (b1 == '[' || b1 == 'O') {
      const bool ss3 = b1 == 'O';
      if (!ss3 && n >= 3 && bytes[2] == '[') {  // Linux console: CSI [ A ... E = F1 ... F5
        if (n == 3) return more_may_come ? 0 : 3;
        if (bytes[3] >= 'A' && bytes[3] <= 'E') press = key_press(vk_f1 + (bytes[3] - 'A'), 0);
        return 4;
      }
      std::vector<int> params;
      std::uint8_t final = 0;
      long end = parse_sequence(bytes, n, 2, params, final);
      if (end == 0) return more_may_come ? 0 : n;
      if (end < 0) return static_cast<std::size_t>(-end);
      press = csi_press(params, final, ss3);
      return static_cast<std::size_t>(end);
    }
    // ESC x: the key of x with Alt. Control bytes that double as keys (8, 9,
    // 10, 13) are the letters here: Ctrl+Alt+H, I, J, M give Alt codes, while
    // Alt with Backspace, Tab or Enter types nothing.
    std::size_t used = 0;
    if (b1 == 0x08 || b1 == 0x09 || b1 == 0x0A || b1 == 0x0D) {
      press = key_press(vk_a + b1 - 1, mod_ctrl);
      used = 1;
    } else {
      used = decode_press(bytes + 1, n - 1, more_may_come, press);
      if (used == 0) return 0;
    }
    if (press.what == term_press::kind::key) {
      press.mods |= mod_alt;
      press.ch = -1;
      if (press.key >= vk_0 && press.key <= vk_0 + 9 && !(press.mods & mod_shift)) {
        press.mods |= mod_ctrl;
      }
    }
    return used + 1;
  }
  if (b < 0x20 || b == 0x7F) {
    press = control_press(b);
    return 1;
  }
  if (b < 0x80) {
    bool shifted = false;
    int key = keymap_key_of_char(b, shifted);
    press = key_press(key, shifted ? unsigned{mod_shift} : 0u, b);
    return 1;
  }
  // UTF-8: the length comes from the lead byte.
  std::size_t len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
  if (n < len) return more_may_come ? 0 : 1;
  std::string seq(reinterpret_cast<const char*>(bytes), len);
  std::size_t pos = 0;
  std::uint32_t cp = 0;
  std::uint8_t ch = 0;
  if (!next_utf8(seq, pos, cp)) return 1;
  if (codepoint_to_w1252(cp, ch)) press = key_press(vk_none, 0, ch);
  return pos;
}

}  // namespace

std::size_t keymap_term_decode(const std::uint8_t* bytes, std::size_t n, bool more_may_come,
                               std::vector<display_event>& out) {
  if (n == 0) return 0;
  term_press press;
  std::size_t used = decode_press(bytes, n, more_may_come, press);
  if (used == 0) return 0;
  if (press.what == term_press::kind::key) {
    keymap_press(press.key, press.mods, press.ch, out);
  } else if (press.what != term_press::kind::none) {
    display_event e;
    e.type = press.what == term_press::kind::focus_in ? display_event_type::focus_gained
                                                      : display_event_type::focus_lost;
    out.push_back(e);
  }
  return used;
}

}  // namespace platform
