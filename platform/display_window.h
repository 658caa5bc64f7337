// The window display backend: the 80 x 25 grid in an SDL2 window, glyphs
// drawn with SDL2_ttf in the face of the screen settings (resolved with
// fontconfig, else DejaVu Sans Mono or the system's monospace face), one cell
// per character at the cell size of the settings (a size they leave open
// follows the window, so that the grid fills it, again at every resize), the
// 16-colour palette, the caret (a bar on the baseline, in the inverse of the
// cell's background), the right-button magnifier and the keyboard's one
// around the text cursor, the SDL clipboard and SDL's message box. Keys are
// translated by platform/keymap_sdl.
//
// For tests and bug reports, when TORVELIN_WINDOW_SNAPSHOT names a file, each
// frame shown is also written there as a BMP picture of the grid area (so the
// file holds the last frame); when it names a folder, every frame is written
// into it as 00001.bmp, 00002.bmp ...
#pragma once

#include <string>

#include "platform/display.h"

namespace platform {

// The font file for a face name (UTF-8) by fontconfig: the face itself when
// installed (or a fixed-pitch face fontconfig offers for it), else DejaVu
// Sans Mono, else the system's monospace face; an empty name gives the same
// fallback. Empty when fontconfig finds nothing.
std::string window_font_file(const std::string& face);

}  // namespace platform
