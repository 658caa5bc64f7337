// menu: the game menu (F9 or Esc at the move prompt) with its commands:
// elapsed time, undo, move list, settings, new game, save, restore, pause,
// hand the move to the computer, debug log, the game's analysis, puzzles, online
// play (online_game.h) and end.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace game {

// The game menu: the chosen command character, or console::key::no_choice
// when left without one.
char game_menu();

// A menu box of the catalogue texts of keys, opened below the cursor after
// "XDUSESET" is said: the item chosen (1 for the first), or less than 1
// when left without one. The menus of the game and of online play use it.
int run_keyed_menu(std::span<const char* const> keys);

// The items of the menu.
inline constexpr int menu_item_count = 14;
// The catalogue keys of the menu's items, item 1 first.
extern const char* const menu_item_keys[menu_item_count];
// The items of the game menu as shown, item 1 first (Windows-1252): the
// letter that chooses each, then what it does.
std::vector<std::string> menu_item_texts();

// Runs the command of a character (either case); anything unknown gives
// "XDOPINV".
void menu_command(char ch);

void say_elapsed();
// Takes back the last move and pauses the computer; with a partner chosen
// in the settings (game_settings.h) the computer keeps its side and the
// move before is taken back too when the computer would move next.
void undo_last_move();
void show_move_list();
void configure();
// The start position; the computer pauses unless a partner is chosen.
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
