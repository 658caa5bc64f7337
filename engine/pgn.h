// Portable Game Notation: reading a file of games (tags, move text with
// comments, variations, annotation glyphs, move numbers and results),
// replaying a game's main line through the engine's legality test, and
// writing the game of the engine state with the seven-tag roster.
//
// The reader keeps to fixed bounds whatever the bytes: a file of at most
// pgn_max_file_bytes, tag values of at most pgn_max_tag_value bytes, at most
// pgn_max_games games and game_record_size half-moves a game; variations
// are skipped with a depth count (no recursion), so any nesting is read in
// one pass.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/regular_file.h"

namespace engine {

// Bounds of the reader.
inline constexpr size_t pgn_max_file_bytes = platform::file_limit::pgn;  // larger files are refused
inline constexpr size_t pgn_max_tag_value = 4096;  // a longer value makes its game unreadable
inline constexpr size_t pgn_max_tags = 200;        // tags of one game
inline constexpr size_t pgn_max_games = 100000;    // games of one file

// The standard start position.
inline constexpr const char* start_fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// One tag pair: [Name "value"]; the value unescaped, its bytes as in the file.
struct pgn_tag {
  std::string name;   // the tag name
  std::string value;  // the tag value
};

// Comments of one move kept at most (longer text is cut).
inline constexpr size_t pgn_max_comment = 4096;
// Glyphs of one move kept at most.
inline constexpr size_t pgn_max_nags = 8;

// What stands after a main-line move: its glyphs, its comments, and (for
// the writer) a variation that replaces it.
struct pgn_move_note {
  std::vector<int> nags;  // "$n" glyphs after the move (n at most 255)
  std::string comment;    // its comments' text, joined by a blank
  std::string variation;  // the writer's one-move variation, played instead of
                          // the move (algebraic notation, English letters)
};

// One game of a file as read, before any move is tried on a board.
struct pgn_game {
  std::vector<pgn_tag> tags;         // tag pairs in file order
  std::vector<std::string> moves;    // main-line moves as written, less annotation marks
  std::vector<pgn_move_note> notes;  // one per move: what the file wrote after it
  std::string result;                // "1-0", "0-1", "1/2-1/2" or "*"; empty when missing
  int line = 0;                      // line of the file where the game starts (from 1)
  std::string error;                 // why the game cannot be read; empty when it can
  int error_line = 0;                // the line of that error
};

// A whole file.
struct pgn_file {
  std::vector<pgn_game> games;  // every game found, readable or not
};

// Reads the bytes of a file. False, with the reason in *error, when they
// are not a file of games at all (empty, too large, binary, no game);
// otherwise true, and each game carries its own error when it is broken.
bool pgn_read(std::string_view bytes, pgn_file* file, std::string* error);

// The value of a tag, or empty when the game has none.
std::string pgn_tag_value(const pgn_game& game, std::string_view name);

// The FEN a game starts from: its FEN tag, else the standard start.
std::string pgn_start_fen(const pgn_game& game);

// Where a replay stopped.
struct pgn_stop {
  int ply = -1;         // index of the refused move in the main line; -1: the start
  int move_number = 0;  // the move number of that move
  bool black = false;   // whether black was to play it
  std::string san;      // the move as written
  std::string reason;   // what was wrong
};

// The move as a reader finds it in the text: "12. Nf3" or "12... Nf6".
std::string pgn_stop_text(const pgn_stop& stop);

// Replays the game's main line from its start position into the engine
// state (keys must be made). Each move is read with English piece letters,
// then with Portuguese ones; it must name exactly one legal move. On
// success the state holds the final position with the whole game record and
// the candidate list; on failure the state is exactly as before and *stop
// says where and why.
bool pgn_replay(const pgn_game& game, pgn_stop* stop);

// The FEN of the current position with the move number counted from the
// number the game started with (the engine counts from 1).
std::string pgn_current_fen(int first_move_number);

// Takes back every move of the game record (search_ply left at 0): the
// state holds the position the game started from.
void undo_whole_game();

// The FEN of the position the game record starts from (the state is left as
// it was), with the move number of numbered_start when numbered_start
// describes that same position, else 1.
std::string game_start_fen(std::string_view numbered_start);

// The move number of a FEN's sixth field; 1 when absent or unreadable.
int fen_move_number(std::string_view fen);

// The result of the current position: "1-0" or "0-1" after mate,
// "1/2-1/2" after stalemate, threefold repetition, the fifty-move rule or
// a full game record, else "*".
std::string pgn_result();

// The tags the writer puts before the moves (Result comes from pgn_result).
struct pgn_header {
  std::string event = "Torvelin";   // Event
  std::string site = "?";           // Site
  std::string date = "????.??.??";  // Date, YYYY.MM.DD
  std::string round = "-";          // Round
  std::string white = "?";          // White
  std::string black = "?";          // Black
  std::string numbered_start;       // a FEN whose move number counts the moves when
                                    // its position is the one the game started from
  std::string result;               // the Result written; empty: pgn_result()
};

// The game of the engine state as PGN text: the seven tags, SetUp and FEN
// when the game did not start from the standard position, the moves in
// algebraic notation with English letters and move numbers (lines of at
// most 79 characters), and the result; LF line ends, a blank line after the
// game. The engine state is left as it was.
std::string pgn_game_text(const pgn_header& header);
// The same with each move followed by its note (notes[i] after move i; a
// shorter list leaves the later moves bare): the glyphs as "$n", the
// comment in braces ('}' in it written as ')'), the variation in
// parentheses with its move number.
std::string pgn_game_text(const pgn_header& header, const std::vector<pgn_move_note>& notes);

}  // namespace engine
