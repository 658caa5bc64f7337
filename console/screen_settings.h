// screen_settings: the screen settings of the console, read from the
// sections VIDEO and BRAILLE of the family configuration file (TALVEK.INI):
// colour map, fixed colours, scrolling, first colours, braille mode,
// magnifier, window start and font. A cell size that LARGURALETRA and
// ALTURALETRA do not give follows the window: the 80 x 25 grid fills it.
#pragma once

#include <cstdint>
#include <string>

namespace console {

// ---------------------------------------------------------------------------
// Screen settings (sections VIDEO and BRAILLE of TALVEK.INI).

// The largest cell size a setting gives, in pixels.
inline constexpr int max_font_pixels = 255;

struct screen_settings {
  uint8_t colour_map[16];      // colour code -> palette index
  bool colours_fixed;          // CORESFIXAS
  bool scroll_by_pixel_copy;   // LENTO
  uint8_t first_attribute;     // CORFUNDO / CORLETRA
  int braille_mode;            // MODO (0 ... 3)
  int magnifier_factor;        // AMPLIF (1 ... 7)
  bool start_maximised;        // CANTOTELA
  std::string font_name;       // FONTE
  int font_width;              // LARGURALETRA (1 ... max_font_pixels), else from the work area
  int font_height;             // ALTURALETRA (1 ... max_font_pixels), else from the work area
  bool width_follows_window;   // no LARGURALETRA: the cell width follows the window's width
  bool height_follows_window;  // no ALTURALETRA: the cell height follows the window's height
};

// Reads the settings from the family configuration file for a work area of
// the given size in pixels.
screen_settings load_screen_settings(int work_width, int work_height);

// The settings taken at window creation.
const screen_settings& current_screen_settings();

}  // namespace console
