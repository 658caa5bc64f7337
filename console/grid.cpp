// grid: the console's cells, text window and cursor, and the caret rules of
// writing (see grid.h).
#include "console/grid.h"

#include <algorithm>
#include <cstring>

namespace console {

// Keeps the console's characters and attributes in two parallel row-major arrays, together with a
// text window and a cursor that is relative to that window, and applies written bytes to them.
// grid_write walks the bytes, stores printable cells in the current attribute and calls new_line
// to move down a row or scroll. It does no drawing itself: it reports each changed row span, each
// scroll and each bell through the grid_viewer callbacks. The window and cursor setters clamp
// their inputs, and the writing and clearing routines index the arrays from window plus cursor
// without further checks.
console_grid::console_grid() {
  std::memset(chars, ' ', sizeof chars);
  std::memset(attrs, 0x07, sizeof attrs);
}

// The window bounds are inclusive, hence the +1: a full-width window with left 0 and right
// screen_columns - 1 gives 80.
int grid_window_width(const console_grid& grid) {
  return grid.window.right - grid.window.left + 1;
}
int grid_window_height(const console_grid& grid) {
  return grid.window.bottom - grid.window.top + 1;
}

// Covers the whole grid, not just the window; memset fits because each attribute is a single byte
// per cell.
void grid_fill(console_grid& grid) {
  std::memset(grid.chars, ' ', sizeof grid.chars);
  std::memset(grid.attrs, grid.attribute, sizeof grid.attrs);
}

namespace {

// A span is forwarded only when the callback is set, and an empty span is passed on as it is.
void tell_row_changed(const grid_viewer& viewer, int row, int first, int end) {
  if (viewer.row_changed) viewer.row_changed(row, first, end);
}

// Moves to a new line below, scrolling the text window at its last row.
// span_first / span_end: the span of the row being left that changed.
void new_line(console_grid& grid, int& span_first, int& span_end, const grid_viewer& viewer) {
  // The row being left is reported before cursor_y moves, since afterwards the same expression
  // would name the next row; window-relative span columns are shifted by window.left into absolute
  // ones.
  tell_row_changed(viewer, grid.window.top + grid.cursor_y, grid.window.left + span_first,
                   grid.window.left + span_end);
  // The new row starts with an empty span at column 0, which later writes widen.
  span_first = span_end = 0;
  ++grid.cursor_y;
  // Inside the window nothing scrolls; only a move past the window's last row falls through to
  // scrolling.
  if (grid.cursor_y < grid_window_height(grid)) return;
  grid.cursor_y = grid_window_height(grid) - 1;
  const int w = grid_window_width(grid);
  // Each window row is copied from the one below it, top to bottom and over the window's width
  // only, so cells outside the window keep their contents: for window rows 2 to 5, rows 3, 4 and 5
  // move to 2, 3 and 4.
  for (int r = grid.window.top; r < grid.window.bottom; ++r) {
    const int to = r * screen_columns + grid.window.left;
    std::memmove(grid.chars + to, grid.chars + to + screen_columns, w);
    std::memmove(grid.attrs + to, grid.attrs + to + screen_columns, w);
  }
  // The bottom window row still holds a copy of the row above it, so it is blanked in the current
  // attribute.
  const int last = grid.window.bottom * screen_columns + grid.window.left;
  std::memset(grid.chars + last, ' ', w);
  std::memset(grid.attrs + last, grid.attribute, w);
  // scrolled is called after the cells have moved, so a viewer that redraws at that point sees the
  // shifted content.
  if (viewer.scrolled) viewer.scrolled();
}

// Grid index of a window-relative 1-based cell; -1 outside the grid.
int cell_index(const console_grid& grid, int column, int row) {
  // Column 1 maps to window.left, so a window at left 10 with column 3 gives x 12. The check is
  // against the whole grid, not the window, so cells beyond the window can still be read.
  const int x = grid.window.left + column - 1;
  const int y = grid.window.top + row - 1;
  if (x < 0 || x >= screen_columns || y < 0 || y >= screen_rows) return -1;
  return y * screen_columns + x;
}

}  // namespace

void grid_write(console_grid& grid, const char* bytes, size_t count, const grid_viewer& viewer) {
  // The span starts empty at the cursor column and grows as cells of the current row change; it is
  // reported at each new line and once more at the end for the row the cursor stops on.
  int span_first = grid.cursor_x, span_end = grid.cursor_x;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t b = static_cast<uint8_t>(bytes[i]);
    if (b == 7) {
      if (viewer.bell) viewer.bell();
    } else if (b == 8) {
      // Backspace erases the cell to its left and does nothing at the window's left edge; it never
      // moves up a row.
      if (grid.cursor_x > 0) {
        --grid.cursor_x;
        const int at =
            (grid.window.top + grid.cursor_y) * screen_columns + grid.window.left + grid.cursor_x;
        grid.chars[at] = ' ';
        grid.attrs[at] = grid.attribute;
        span_first = std::min(span_first, grid.cursor_x);
      }
    } else if (b == 10) {
      // A line feed also returns to column 0, so a bare LF behaves as CR LF.
      new_line(grid, span_first, span_end, viewer);
      grid.cursor_x = 0;
    } else if (b == 13) {
      // A carriage return moves only the column; the span is kept, and the min below widens it
      // when cells to the left are rewritten.
      grid.cursor_x = 0;
    } else if (b >= 32) {
      // A cursor_x equal to the width is the pending wrap left after writing the last column, and
      // the wrap happens only when another printable byte arrives, so exactly filling a row does
      // not scroll. At width 80, the 80th byte leaves cursor_x at 80 and the 81st goes to column 0
      // of the next row.
      if (grid.cursor_x == grid_window_width(grid)) {
        grid.cursor_x = 0;
        new_line(grid, span_first, span_end, viewer);
      }
      const int at =
          (grid.window.top + grid.cursor_y) * screen_columns + grid.window.left + grid.cursor_x;
      grid.chars[at] = b;
      grid.attrs[at] = grid.attribute;
      // After a carriage return the cell may lie left of the span begun at
      // the first cursor column: the span grows to take it in.
      span_first = std::min(span_first, grid.cursor_x);
      ++grid.cursor_x;
      span_end = std::max(span_end, grid.cursor_x);
    }
  }
  // The span reported here is empty when only control bytes touched the last row.
  tell_row_changed(viewer, grid.window.top + grid.cursor_y, grid.window.left + span_first,
                   grid.window.left + span_end);
}

void grid_set_cursor(console_grid& grid, int column, int row) {
  // Clamping to 1 through the width means this call never leaves the cursor in the pending-wrap
  // position; a column of 0 or 200 goes to the first or last column.
  grid.cursor_x = std::clamp(column, 1, grid_window_width(grid)) - 1;
  grid.cursor_y = std::clamp(row, 1, grid_window_height(grid)) - 1;
}

void grid_set_window(console_grid& grid, int left, int top, int right, int bottom) {
  // Kept inside the grid so that no write can leave it.
  left = std::clamp(left, 1, screen_columns);
  top = std::clamp(top, 1, screen_rows);
  // right and bottom are clamped from below by left and top, so an inverted rectangle collapses:
  // left 50 with right 10 gives right 50.
  right = std::clamp(right, left, screen_columns);
  bottom = std::clamp(bottom, top, screen_rows);
  grid.window = {left - 1, top - 1, right - 1, bottom - 1};
  grid.cursor_x = grid.cursor_y = 0;
}

void grid_clear_window(console_grid& grid) {
  // Rows run from top to bottom inclusive, and each is blanked only across the window's width.
  for (int r = grid.window.top; r <= grid.window.bottom; ++r) {
    const int at = r * screen_columns + grid.window.left;
    std::memset(grid.chars + at, ' ', grid_window_width(grid));
    std::memset(grid.attrs + at, grid.attribute, grid_window_width(grid));
  }
  grid.cursor_x = grid.cursor_y = 0;
}

void grid_clear_to_end_of_line(console_grid& grid) {
  const int row = grid.window.top + grid.cursor_y;
  // With a pending wrap cursor_x equals the width, so nothing is blanked.
  for (int x = grid.cursor_x; x < grid_window_width(grid); ++x) {
    const int at = row * screen_columns + grid.window.left + x;
    grid.chars[at] = ' ';
    grid.attrs[at] = grid.attribute;
  }
}

uint8_t grid_char_at(const console_grid& grid, int column, int row) {
  const int i = cell_index(grid, column, row);
  // Cells outside the grid read as a space rather than failing.
  return i < 0 ? ' ' : grid.chars[i];
}

uint8_t grid_attr_at(const console_grid& grid, int column, int row) {
  const int i = cell_index(grid, column, row);
  return i < 0 ? 0 : grid.attrs[i];
}

}  // namespace console
