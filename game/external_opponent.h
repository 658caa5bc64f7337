// The computer's opponent: the built-in engine ("clássico", the default) or
// an outside chess program spoken to by the UCI protocol, at a named
// strength ("iniciante", "clube", "forte", "mestre": UCI_LimitStrength with
// UCI_Elo 1350, 1850, 2350, 2850; "novato" and "aprendiz", for a player's
// first games: Skill Level 0 and 4 with a short think, 50 and 150 ms).
//
// Settings: TALVEK.INI, section TORVELIN: PROGRAMA (the program, default
// "stockfish", looked for in PATH and then in /usr/games) and NIVEL (the
// level's name, default "clássico"). When NIVEL is present (the shipped
// file has it), the settings dialog asks for the level too.
//
// The program runs as a child process (an argument vector, never a shell),
// started at the computer's first move of a game and kept until the game
// ends. Each move it gets the game's position and the think time, which
// comes from the game's time setting (1 s while that is at its default).
// A program that is missing, cannot start, does not answer the protocol,
// crashes, gives no answer within the think time and 2 s more, answers no
// move or an illegal one is reported once, by its name and the reason
// (written and spoken; the detail on standard error); the built-in engine
// then plays on for the rest of that game.
//
// A saved game keeps an outside opponent beside it: "<name>.adv" next to
// "<name>.svx", the lines "PROGRAMA=..." and "NIVEL=..."; a game against
// the built-in engine has no side file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/uci_client.h"

namespace game {

// The opponent's strength. The numbers 1 .. 7 a level is also known by
// follow this order; the ladder (opponent_ladder) lists them weakest first.
enum class opponent_level { classic, beginner, club, strong, master, novice, learner };

inline constexpr int opponent_level_count = 7;

// One rung of the ladder: a level and what the player is told of it.
struct ladder_rung {
  opponent_level level;     // the level
  const char* description;  // one line for the player (Windows-1252)
  int rating;               // approximate rating where measured, 0 where not
};

// Every level, weakest first, as measured (docs/design.md).
extern const ladder_rung opponent_ladder[opponent_level_count];

// The level's name in Windows-1252 ("cl\xE1ssico", "iniciante", ...).
const char* level_name(opponent_level level);
// UCI_Elo of a level (0 for the built-in engine).
int level_elo(opponent_level level);
// Reads a level's name: case and accents do not matter ("classico",
// "Clássico" in Windows-1252 or UTF-8), nor blanks around it; the level's
// number 1 .. 7 is taken too. False when it names no level.
bool level_from_text(std::string_view text, opponent_level& level);

// Reads PROGRAMA and NIVEL from TALVEK.INI (at start-up).
void load_opponent_settings();
// Whether TALVEK.INI names a level (the settings dialog then asks for it).
bool level_question_enabled();

opponent_level current_level();
const std::string& opponent_program();
// Changes the opponent; a running outside program is stopped, and a
// failure reported in this game is forgotten.
void set_opponent(opponent_level level, const std::string& program);
// Whether the level can play on this machine: the built-in engine always,
// the others when the outside program is found.
bool level_available(opponent_level level);
// The catalogue key of the sentence that follows the program's name when
// it failed for that reason ("XDADVAUS": "não foi encontrado; ...").
const char* opponent_failure_key(engine::uci_failure failure);

// The outside program's move for the current position (a move code of the
// candidate list), or 0: when the level is "clássico", when an earlier
// failure of this game handed the game to the built-in engine, when the
// program has no move, or when it fails now (reported once). think_ms is
// the time to think.
int32_t external_move(int32_t think_ms);
// The think time for the outside program from the game's time limit.
int32_t external_think_ms(int32_t time_limit_ms);

// Ends the outside program of the game (a new game, a restored game, the
// end of the program); the next game starts it again.
void end_external_game();

// Whether text is what a side file of this program holds: only lines
// "PROGRAMA=..." and "NIVEL=..." (and empty ones).
bool is_side_file_text(std::string_view text);
// The level a side file's text records; false when the text is no side file
// or names no level.
bool level_from_side_text(std::string_view text, opponent_level& level);

// The side file's name of a saved game: "<name>.<extension>" ->
// "<name>.adv"; a name without an extension gets ".adv" added.
std::string opponent_side_file(const std::string& svx_path);

// Writes the opponent beside a saved game; false when it cannot. With the
// built-in engine there is no side file (an earlier one is removed). A file
// of that name that is not a side file of this program (another kind of
// file, a link, a pipe) is left alone, never replaced nor deleted: false.
bool save_opponent_beside(const std::string& svx_path);
// Takes the level recorded beside a saved game (the program stays the one
// of TALVEK.INI: a saved game never names a program to run); no side file
// means the built-in engine. False (settings as they were) when the file
// names no level, is not a plain file, or is larger than a side file
// (platform::file_limit::opponent_side).
bool load_opponent_beside(const std::string& svx_path);

}  // namespace game
