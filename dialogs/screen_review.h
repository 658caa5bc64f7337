// screen_review: reading the console screen at leisure. A review position
// moves over the 80 x 25 grid by character, word, field, line and screen, and
// what lies under it is spoken: character by character, word by word on the
// built-in voice, or as whole row texts when an installed speech engine is in
// use. The player can search for a text, go to a row and column, read from
// the start of the screen, line or field up to the position or from the
// position to their end, and copy the whole screen to the clipboard. The
// screen itself never changes; the console cursor follows the review position
// and is put back at the end.
//
// Coordinates are 1-based and relative to the console's text window: rows
// 1 ... 25, columns 1 ... 81 (81 is the place after the last column).
#pragma once

#include <string>

namespace dialogs {

// Runs the review from the console cursor until Esc (the line editor's
// Alt+Ctrl+F9).
void screen_review();

// The text of the last search (F5), kept between reviews; empty at start.
const std::string& review_search_text();

}  // namespace dialogs
