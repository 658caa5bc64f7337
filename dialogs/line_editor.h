// line_editor: the line editor with speech. Edits one field of the console
// (typing, selection, clipboard, word and character reading, F4 echo toggle),
// speaking what it does through the speech services, and opens the word
// under the cursor with F12 (open_target.h); Alt+Ctrl+F9 reviews the screen
// (screen_review.h).
#pragma once

#include <span>
#include <string>

#include "console/keyboard.h"

namespace dialogs {

// ---------------------------------------------------------------------------
// The line editor with speech. Results: the key code that ended the call
// (Tab 9, Ctrl+Enter 10, Enter 13, Esc 27; an unhandled extended key gives its
// extended code; Alt+F1 104; Ctrl+F9 102).

// What the editor asks of the keyboard: the modifier bits (mod_shift,
// mod_ctrl, mod_alt of platform/display.h) held now. By default the console's
// held_modifiers; tests may put another in (null restores the default).
using key_modifiers_fn = unsigned (*)();
void set_key_modifiers_query(key_modifiers_fn query);

// Edits text in place at column x, row y of the text window (1-based); at
// most max_len (<= 2048) characters, width columns visible.
int edit_field(std::string& text, int x, int y, int max_len, int width, bool field_editable);
// edit_field with width = text window width - x - 1.
int edit_field_to_eol(std::string& text, int x, int y, int max_len, bool field_editable);
// The keys of the line editor (act_extended and act_ordinary handle each
// row; a typed character of code 32 or more is written at the cursor).
std::span<const console::key_help> line_editor_keys();

// Reads a line at the console cursor (at most 255 characters); Esc blanks
// what was typed and gives an empty text. Ends the line on the console.
void read_line_spoken(std::string& text);

}  // namespace dialogs
