// grid: the console's 80 x 25 cells of Windows-1252 characters and
// attributes, with the text window and the cursor, and what writing does to
// them: the caret rules (bell, backspace, line feed, carriage return), the
// pending wrap and the scrolling of the text window. It knows nothing of a
// display: a write tells a grid_viewer what changed, and the screen
// (screen.h) draws it.
//
// Coordinates of the interface are 1-based and relative to the text window
// unless said otherwise; the record holds them 0-based.
#pragma once

#include <cstddef>
#include <cstdint>

namespace console {

inline constexpr int screen_columns = 80;  // grid width, fixed
inline constexpr int screen_rows = 25;     // grid height, fixed
inline constexpr int grid_cells = screen_columns * screen_rows;

// The text window: 0-based absolute grid coordinates, inclusive.
struct text_window_rect {
  int left;    // first column
  int top;     // first row
  int right;   // last column
  int bottom;  // last row
};

// The cells, the text window and the cursor.
struct console_grid {
  console_grid();

  uint8_t chars[grid_cells];  // characters, row-major
  uint8_t attrs[grid_cells];  // attributes, parallel to chars
  uint8_t attribute = 0x07;   // attribute of what is written and cleared
  text_window_rect window{0, 0, screen_columns - 1, screen_rows - 1};  // the text window
  int cursor_x = 0;  // cursor column, window-relative, 0-based (the width while a wrap is pending)
  int cursor_y = 0;  // cursor row, window-relative, 0-based
};

// What a write tells the one showing the grid, in the order it happens. A
// null entry is not called.
struct grid_viewer {
  // Cells [first, end) of absolute row `row` changed (the range may be empty).
  void (*row_changed)(int row, int first, int end) = nullptr;
  // The text window moved up one row.
  void (*scrolled)() = nullptr;
  // A bell byte was written.
  void (*bell)() = nullptr;
};

int grid_window_width(const console_grid& grid);
int grid_window_height(const console_grid& grid);

// Every cell blank in the current attribute (the window and cursor stay).
void grid_fill(console_grid& grid);

// Writes the bytes at the cursor: bell, backspace, LF, CR; other control
// bytes ignored; a printable byte after a pending wrap goes to a new line
// first; a new line below the window's last row scrolls the window.
void grid_write(console_grid& grid, const char* bytes, size_t count, const grid_viewer& viewer);

void grid_set_cursor(console_grid& grid, int column, int row);  // clamped into the text window

// Sets the text window (1-based absolute) and the cursor to its top-left,
// clamped into the grid (at least one cell).
void grid_set_window(console_grid& grid, int left, int top, int right, int bottom);

// Blanks the text window and puts the cursor at its top-left.
void grid_clear_window(console_grid& grid);
// Blanks the cursor's row from the cursor to the window's right edge.
void grid_clear_to_end_of_line(console_grid& grid);

// Cell contents (1-based, window-relative); a space / 0 outside the grid.
uint8_t grid_char_at(const console_grid& grid, int column, int row);
uint8_t grid_attr_at(const console_grid& grid, int column, int row);

}  // namespace console
