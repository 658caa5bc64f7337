// board_questions: the one-key questions of the move prompt. Each answers
// on screen and in speech and changes nothing of the game; a key typed
// while an answer is spoken cuts the rest of it (the key stays queued for
// the prompt).
//
// | key       | answer                                                      |
// |-----------|-------------------------------------------------------------|
// | F2        | the last move: side, piece, squares, capture, check         |
// | Shift+F2  | the last ten half-moves, numbered, newest last              |
// | F3        | the pieces of the side to move, by kind, with their squares |
// | Shift+F3  | the pieces of the other side                                |
// | F4        | material: each side's pieces counted, the points' difference|
// | Shift+F4  | the clock: time used by each side, who is to move           |
// | F5        | a square typed: its piece and the pieces attacking it       |
// | F6        | a square typed: the legal moves of its piece                |
// | F7        | a rank, a file, or a square's two diagonals, read in order  |
// | F11       | help: every key of the prompt, spoken as a list             |
//
// A square is typed as file and rank in either case ("e4", "E4"); anything
// else is answered "casa inválida".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace game {

// One key of the move prompt: the table the help list, the README and the
// player's guide are checked against.
struct prompt_key {
  const char* name;         // the key as the guide writes it ("Shift+F2")
  int code;                 // its extended code (F1 59 ... F12 70), 0 for typed text
  bool shift;               // typed with Shift
  const char* description;  // catalogue key of what it does (the help list's entry)
};

inline constexpr prompt_key prompt_keys[] = {
    {"e2e4, Cf3, O-O", 0, false, "XDKLANCE"},
    {"F1", 59, false, "XDKF1"},
    {"F9", 67, false, "XDKF1"},
    {"F2", 60, false, "XDKF2"},
    {"Shift+F2", 60, true, "XDKSF2"},
    {"F3", 61, false, "XDKF3"},
    {"Shift+F3", 61, true, "XDKSF3"},
    {"F4", 62, false, "XDKF4"},
    {"Shift+F4", 62, true, "XDKSF4"},
    {"F5", 63, false, "XDKF5"},
    {"F6", 64, false, "XDKF6"},
    {"F7", 65, false, "XDKF7"},
    {"F8", 66, false, "XDKF8"},
    {"Ctrl+F8", 101, false, "XDKCF8"},
    {"F11", 69, false, "XDKF11"},
    {"Up, Down, Left, Right", 72, false, "XDKSETAS"},
    {"Delete", 83, false, "XDKDEL"},
    {"Esc", 0, false, "XDKESC"},
};

// Answers the question of an extended key typed at the prompt (shift: it
// was typed with Shift); false when the key asks no question.
bool answer_question(int code, bool shift);

// The parts of an answer: the text written and, in order, what is spoken.
// A part names a catalogue key, or holds a literal text (squares, numbers)
// that is spoken unless it is only punctuation for the eye.
struct answer_part {
  std::string key;   // catalogue key, or empty for a literal
  std::string text;  // the literal (when key is empty)
  bool said = true;  // a literal that is spoken
};

// The square a text names ("e4", "E4", blanks around it allowed): 0 (a8)
// .. 63 (h1), or -1.
int parse_square(std::string_view text);

// The time each side has used since the game began: the clock of Shift+F4,
// on the program clock. clock_restart starts it again (start-up, new game, a
// game restored: a saved game carries no time per side); clock_note_move
// gives the time since the last mark to the side that just moved;
// clock_note_undo, called before a move is taken back, gives it to the side
// that was to move, so taking moves back never turns the clocks back nor
// hands one side's time to the other.
void clock_restart();
void clock_note_move();
void clock_note_undo();

}  // namespace game
