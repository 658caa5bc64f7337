// Game files: the saved game (".svx", the 43,232-byte image of the engine
// state), the study file (".xad", the final board and the moves as text) and
// the debug log ("torvelin.dbg" in the current folder, one line per move and
// per check while switched on). Games also go out and come in as PGN (a save
// name ending in ".pgn", and a ".pgn" beside the study file), and the
// position goes out as FEN (to the clipboard).
//
// The file operations take a file-system path and report by result code;
// the menu commands that ask for the name and announce the outcome call
// them. A file is replaced only once its new contents are complete on disk,
// and a saved game is read into the live state only once the whole file has
// been checked.
#pragma once

#include <string>
#include <string_view>

#include "engine/pgn.h"

namespace game {

// Outcome of a file operation.
enum class file_result {
  ok,
  cannot_create,   // the file (or its temporary twin) could not be created
  cannot_write,    // writing, syncing or putting the file in place failed
  cannot_open,     // the file could not be opened, or is not a plain file
  wrong_size,      // not exactly 43,232 bytes
  not_saved_game,  // the image failed the engine's checks
  not_pgn,         // not a file of games in PGN
};

// Message keys the caller announces (with 1 line end) when an operation
// fails: writing a saved game or a study file, reading a saved game.
inline constexpr const char* write_error_key = "XDERRGRV";
inline constexpr const char* read_error_key = "XDERRLEI";
// Announced when the player gives up choosing a file name.
inline constexpr const char* gave_up_key = "XDDESIST";

// Writes the engine state's image to path. On failure an earlier file of
// that name is left as it was.
file_result save_game_file(const std::string& path);

// Reads a saved game into the engine state. On any failure the state is
// unchanged and *reason (when not null) says why.
file_result load_game_file(const std::string& path, std::string* reason);

// Confirmations (each followed by the file name): a game saved, restored.
inline constexpr const char* saved_key = "XDGRAVOK";
inline constexpr const char* restored_key = "XDRESTOK";
// Said after "XDERRLEI" when a PGN game cannot be replayed: the move (its
// number and text) where the replay stopped; or the line of a PGN file
// where its text breaks the rules.
inline constexpr const char* stopped_at_move_key = "XDPGNLAN";
inline constexpr const char* broken_at_line_key = "XDPGNLIN";
// Said after "XDERRLEI" when the file to restore is missing, is empty, or
// (a ".pgn" name) holds no PGN.
inline constexpr const char* missing_file_key = "XDARQFAL";
inline constexpr const char* empty_file_key = "XDARQVAZ";
inline constexpr const char* not_pgn_key = "XDNAOPGN";
// The file chooser's mask when a game is restored: saved games and PGN.
inline constexpr const char* restore_mask = "*.svx;*.pgn";
// Said when the position's FEN was copied to the clipboard.
inline constexpr const char* fen_copied_key = "XDFENCOP";

// Asked before a file that this program did not write is replaced by a
// save; said when the player keeps it. Said with the name of an opponent's
// side file ("<name>.adv") that a save or a load left alone because it is
// not one this program wrote.
inline constexpr const char* replace_question_key = "XDSUBSTI";
inline constexpr const char* kept_key = "XDMANTID";
inline constexpr const char* unused_side_file_key = "XDADVIGN";

// Whether the file at path is one this program wrote, which a save may
// replace without asking: a plain file (not a link) holding a saved game
// that passes every check of a load, a PGN text whose first line is
// [Event "Torvelin"], or a study file (eight board lines, the file letters,
// the line of hyphens).
bool is_own_file(const std::string& path);

// Whether a file name ends in ".pgn" (any case).
bool is_pgn_name(std::string_view name);

// The name a game is saved under: a name without an extension gets ".svx";
// any other name is kept.
std::string save_name(const std::string& name);

// The name a study file's PGN twin gets: the same base name, ".pgn".
std::string pgn_twin_name(const std::string& study_name);

// Remembers the FEN a game was started from (a start FEN given at start-up,
// a PGN game restored), so that PGN and FEN written later number the moves
// from its move number while the game still starts from that position.
void set_game_start_fen(const std::string& fen);

// The PGN text of the current game: Event "Torvelin", Site "?", the date
// the game started, Round "-", White and Black "Jogador" or "Torvelin" by
// computer_side, the result, the moves.
std::string game_pgn_text();

// Writes game_pgn_text() to path (an earlier file is replaced only on
// success).
file_result save_pgn_file(const std::string& path);

// Reads the games of a PGN file; not_pgn (with the reason) when it holds
// none or is no PGN at all.
file_result read_pgn_file(const std::string& path, engine::pgn_file* file, std::string* reason);

// The chooser label of a game: "White \x96 Black, DD/MM/YYYY, result"
// (Windows-1252; the date left out unless whole).
std::string pgn_game_label(const engine::pgn_game& game);

// Replays a game into the engine state; the computer is paused (it plays
// neither side) and the time and depth settings stay. On failure the state
// is unchanged and *stop says where the replay stopped.
bool load_pgn_game(const engine::pgn_game& game, engine::pgn_stop* stop);

// The FEN of the current position, with the game's move number.
std::string current_fen();

// The key at the move prompt: puts current_fen() on the clipboard and says
// "XDFENCOP".
void copy_fen_to_clipboard();

// The study text of the current game: eight board lines (rank 8 first), the
// file letters, 42 hyphens, then the moves newest first; CR LF line ends.
std::string study_text();

// Writes study_text() to path (an earlier file is replaced only on success).
file_result write_study_file(const std::string& path);

// Menu command G: asks for a ".svx" name with the file chooser and saves the
// game (as PGN when the name ends in ".pgn"; a name without an extension
// gets ".svx"), then says "XDGRAVOK" and the name; "XDDESIST" when the
// player gives up, "XDERRGRV" when it fails. A name that holds a file this
// program did not write (is_own_file) is replaced only after a yes to
// "XDSUBSTI"; a no says "XDMANTID" and nothing is written. "XDADVIGN" and
// the side file's name follow when the opponent's side file was left alone.
void save_game();

// Menu command R: asks for a name (the chooser lists ".svx" and ".pgn"
// files) and loads it (a ".pgn" name: its first game, or the game the
// player picks when it holds several, the computer then playing the side
// COMPUTADOR names; a name without an extension that does not exist is
// tried with ".svx"), then says "XDRESTOK" and the name; "XDDESIST" when the
// player gives up, "XDERRLEI" (the game unchanged) when the file is refused,
// followed by why when the file is missing, empty or no PGN, or, for a PGN
// game, by where it stopped. True when a game was loaded.
bool load_game();

// At shut-down: offers the study file ("XDDESGRV"; N or Esc declines, and
// under strict confirmations only S, s or Enter accepts), asks
// for a ".xad" name and writes it, and the game as PGN beside it (same base
// name, ".pgn"); "XDERRGRV" when either cannot be written. Each of the two
// names that holds a file this program did not write is asked for as a save
// asks ("XDSUBSTI"); a no writes neither.
void record_game_text();

// The debug log's file name, in the current folder.
inline constexpr const char* debug_log_name = "torvelin.dbg";

// Whether the debug log is switched on (off at start).
bool debug_log_on();

// Menu command D: inverts the switch; when it comes on, announces
// "XDCRIDBG" and empties (or creates) the log; when it goes off, announces
// "XDDBGFIM". Returns the new switch.
bool toggle_debug_log();

// Appends the line and CR LF to the log while it is on. Never reports an
// error.
void debug_log(std::string_view line);

}  // namespace game
