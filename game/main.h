// main: the game itself. Start-up (speech, window, welcome, engine), the turn
// loop in which the computer and the player move in turn, the announcements
// of every move, capture, check and result, the game menu with its commands
// and settings, and the shut-down (study file offer, goodbye, exit).
//
// The turn loop:
//
//   start_up -> [draw board -> computer to move? search, announce, play
//                               : user_turn] while running -> shut_down
#pragma once

#include <string>

namespace game {

// The whole game: start-up, turn loop, shut-down (does not return).
[[noreturn]] void play_game();

void start_up();
[[noreturn]] void shut_down();

// Whether the turn loop goes on (cleared by a result or a confirmed end).
bool game_running();
void set_game_running(bool on);

// The computer's move: search, announce "Meu jogo: " and the move, play it.
void computer_turn();

// One turn of the player; returns when a move was played (or refused), when
// the player handed the move to the computer, or when the game ended.
void user_turn();

// Plays the player's move text; false when the text names no candidate move.
bool try_user_move(const std::string& text);

// Announces a capture by the last move and ends the game on the game-length
// limit, mate, stalemate, repetition (exactly three earlier occurrences) or
// the fifty-move rule.
void check_result();

// Clears the running flag and announces the result between signals.
void end_with(const char* key);

// Asks "Confirma fim?"; every key but N confirms.
bool confirm_end();

// The game menu: the chosen command character, or 1 when left without one.
char game_menu();

// Runs the command of a character (either case); anything unknown gives
// "XDOPINV".
void menu_command(char ch);

void say_elapsed();
void undo_last_move();
void show_move_list();
void configure();
void new_game();

// The settings' answers: the time limit in minutes (1 ... max_time_minutes)
// and the search depth (1 ... max_search_depth). Larger minutes would pass
// the 32-bit millisecond count.
inline constexpr int max_time_minutes = 35791;
inline constexpr int max_search_depth = 32;

// Reads an integer from a whole text (blanks trimmed, optional sign), held
// at the 64-bit limits when larger; false when the text is no integer.
bool parse_setting(const std::string& text, long long& value);

}  // namespace game
