// turn_loop: the game itself. Start-up (speech, window, welcome, engine), the
// turn loop in which the computer and the player move in turn, the
// announcements of every move, capture, check and result, and the shut-down
// (study file offer, goodbye, exit). The game menu is menu.h.
//
// The turn loop:
//
//   start_up -> [draw board -> computer to move? search, announce, play
//                               : user_turn] while running -> finish_game
//            -> "Nova partida?" (NOVAPARTIDA) yes: new game, loop again
//                                              no: shut_down
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace game {

// The whole game: start-up, turn loop, shut-down (does not return). When the
// configured voice could not start, the board is drawn and the player hears
// and sees why (voice_choice.h) before the first turn.
[[noreturn]] void play_game();

// A FEN (already checked) that start-up sets up instead of the standard
// start position; empty for the standard start.
void set_start_position(const std::string& fen);

void start_up();
// The end of one game: the outside opponent stopped, the study file offered.
void finish_game();
// The goodbye and the program's end.
[[noreturn]] void shut_down();

// Whether the turn loop goes on (cleared by a result or a confirmed end).
bool game_running();
void set_game_running(bool on);

// The computer's move: search, announce "Meu jogo: " and the move, play it.
void computer_turn();

// Announces a reply before it is played, as the computer's moves are: "Meu
// jogo: ", the move's text spelled, the moving piece's word. The online
// game's opponent is announced by it too.
void announce_reply(int32_t move);

// Whether check_result ends the game on mate, stalemate, repetition, the
// fifty-move rule and the record's limit (on by default). The online game
// turns it off: there lichess says when the game ends.
void set_result_judging(bool on);

// Announces a move of the computer ("Meu jogo: ", the move, its piece),
// plays it, and says its capture, the result and a check.
void play_computer_move(int32_t move);

// Puts keys read back at the head of the key queue: the keys typed after
// them may already be queued (a terminal delivers what was typed at once),
// and queue_key appends.
void put_back_first(std::string_view keys);

// One turn of the player; returns when a move was played (or refused), when
// the player handed the move to the computer, or when the game ended.
void user_turn();

// Plays the player's move text; false when the text names no candidate move.
bool try_user_move(const std::string& text);

// Announces a capture by the last move and ends the game on the game-length
// limit, mate, stalemate, repetition (exactly three earlier occurrences) or
// the fifty-move rule.
void check_result();

// After a saved game is loaded: ends the game as check_result would after a
// move (without the capture word), so a loaded game that is over, or whose
// record is full, ends at once.
void check_loaded_result();

// Clears the running flag and announces the result between signals.
void end_with(const char* key);

// Asks "Confirma fim?"; every key but N confirms. Under strict confirmations
// (CONFIRMACAO=estrita) it is confirm_leaving("XDCNFFIM").
bool confirm_end();

// Asks a strict question before the game in progress ends or is thrown
// away (game_flow.h); true on yes. On no the game goes on and says so with
// its last move; a line typed instead of an answer goes back to the move
// prompt, as if typed there.
bool confirm_leaving(const char* question_key);

}  // namespace game
