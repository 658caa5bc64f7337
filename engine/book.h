// Opening book: plays the first moves of a game from a plain-text file of
// opening lines (moves in coordinate notation from the initial position,
// separated by single blanks). When several lines continue the game, one of
// their next moves is drawn at random, weighted by the number of lines that
// offer it. Only the first 26 half-moves of a game use the book. Only a
// plain file is read, and only its first book_max_bytes and book_max_lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/regular_file.h"

namespace engine {

// Seeds the draw from the time of day (universal time) and opens the book
// file, which stays open until close_book (it is read again by path for
// every question). When the path is not a readable plain file writes the
// line "Opening book missing." to standard output and returns false.
bool open_book(const char* path);
void close_book();
bool book_is_open();

// A move_code from the candidate list of the current position continuing a
// book line, or -1 when the book offers none. Lines whose next move is not a
// legal move of the position are ignored.
int32_t choose_book_move();

// The lines of the book file at path, as the book reads them: at most
// book_max_lines lines of the first book_max_bytes bytes (a line cut by the
// byte limit is dropped), each without its line end. not_regular and
// cannot_open leave lines empty; too_large keeps the lines read.
platform::regular_file_result read_book_lines(const std::string& path,
                                              std::vector<std::string>& lines);

// Capacities of the book.
inline constexpr int book_line_size = 255;      // characters read of a line
inline constexpr int book_candidate_size = 50;  // distinct next moves
inline constexpr int book_last_ply = 25;        // last game_ply that uses the book
inline constexpr size_t book_max_bytes = platform::file_limit::book;  // bytes of the file read
inline constexpr size_t book_max_lines = 100000;                      // lines of the file read

}  // namespace engine
