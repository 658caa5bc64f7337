// Opening book: plays the first moves of a game from a plain-text file of
// opening lines (moves in coordinate notation from the initial position,
// separated by single blanks). When several lines continue the game, one of
// their next moves is drawn at random, weighted by the number of lines that
// offer it. Only the first 26 half-moves of a game use the book.
#pragma once

#include <cstdint>

namespace engine {

// Seeds the draw from the time of day (universal time) and opens the book
// file, which stays open until close_book. On failure writes the line
// "Opening book missing." to standard output and returns false.
bool open_book(const char* path);
void close_book();
bool book_is_open();

// A move_code from the candidate list of the current position continuing a
// book line, or -1 when the book offers none. Lines whose next move is not a
// legal move of the position are ignored.
int32_t choose_book_move();

// Capacities of the book.
inline constexpr int book_line_size = 255;      // characters read of a line
inline constexpr int book_candidate_size = 50;  // distinct next moves
inline constexpr int book_last_ply = 25;        // last game_ply that uses the book

}  // namespace engine
