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
// | F6        | a square typed: the legal moves of its piece (the other     |
// |           | side's piece: its moves as if it were that side's turn)     |
// | F7        | a rank, a file, or a square's two diagonals, read in order  |
// | F11       | help: every key of the prompt, spoken as a list             |
//
// The turn loop answers the other keys of the table (the menu, the time and
// date, the voice and the speech speed, the board cursor).
//
// A square is typed as file and rank in either case ("e4", "E4"); anything
// else is answered "casa inválida". The characters typed after F5, F6 and F7
// are not spoken one by one (the answer says what was asked about).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/keyboard.h"

namespace game {

// One key of the move prompt. prompt_keys is the one table of them: the turn
// loop answers the keys it holds (an extended key without a row is refused
// with "XDOPINF9"), F11 says the help entries of its rows in order (an entry
// shared by several rows once), and the player's guide lists its named rows.
struct prompt_key {
  console::key_help key;  // the key and what it does, in the guide's words; a null
                          // name: typed text, told in the guide's prose
  bool shift;             // typed with Shift (the code is the same without)
  const char* help;       // catalogue key of its F11 help entry, or null for none
};

inline constexpr prompt_key prompt_keys[] = {
    {{false, 0, nullptr, nullptr}, false, "XDKLANCE"},
    {{true, console::key::f1, "F1", "abre o menu do jogo"}, false, "XDKF1"},
    {{true, console::key::f9, "F9", "abre o menu do jogo"}, false, "XDKF1"},
    {{true, console::key::f2, "F2", "diz o último lance"}, false, "XDKF2"},
    {{true, console::key::f2, "Shift+F2", "diz os dez últimos meios-lances"}, true, "XDKSF2"},
    {{true, console::key::f3, "F3", "diz as minhas peças e as suas casas"}, false, "XDKF3"},
    {{true, console::key::f3, "Shift+F3", "diz as peças do outro lado e as suas casas"},
     true,
     "XDKSF3"},
    {{true, console::key::f4, "F4", "diz o material de cada lado"}, false, "XDKF4"},
    {{true, console::key::f4, "Shift+F4", "diz o relógio de cada lado e quem joga"},
     true,
     "XDKSF4"},
    {{true, console::key::f5, "F5", "pede uma casa e diz quem a ataca"}, false, "XDKF5"},
    {{true, console::key::f6, "F6", "pede uma casa e diz os lances da sua peça"}, false, "XDKF6"},
    {{true, console::key::f7, "F7", "pede fileira, coluna ou casa e lê casa por casa"},
     false,
     "XDKF7"},
    {{true, console::key::f8, "F8", "diz a hora"}, false, "XDKF8"},
    {{true, console::key::ctrl_f8, "Ctrl+F8", "diz a data"}, false, "XDKCF8"},
    {{true, console::key::f11, "F11", "ajuda: as teclas do lance e os itens do menu"},
     false,
     "XDKF11"},
    {{true, console::key::f11, "Shift+F11", "escolhe a voz"}, true, "XDKSF11"},
    {{true, console::key::f12, "Shift+F12", "escolhe o adversário"}, true, "XDKSF12"},
    {{true, console::key::ctrl_f4, "Ctrl+F4",
      "muda a velocidade de todas as vozes: a tecla seguinte, de 1 a 5"},
     false,
     "XDKCF4"},
    {{true, console::key::ctrl_f12, "Ctrl+F12",
      "enquanto o computador pensa: ele joga já o melhor lance que achou"},
     false,
     "XDKCF12"},
    {{false, console::key::ctrl_f, "Ctrl+F", "copia a posição FEN para a área de transferência"},
     false,
     "XDKCTRLF"},
    {{true, console::key::ctrl_f9, "Alt+Ctrl+F9",
      "revisão de tela: percorre e lê a tela com calma; Esc volta"},
     false,
     nullptr},
    {{true, console::key::up, "Seta acima", "entra no cursor do tabuleiro"}, false, "XDKSETAS"},
    {{true, console::key::left, "Seta à esquerda", "entra no cursor do tabuleiro"},
     false,
     "XDKSETAS"},
    {{true, console::key::right, "Seta à direita", "entra no cursor do tabuleiro"},
     false,
     "XDKSETAS"},
    {{true, console::key::down, "Seta abaixo", "entra no cursor do tabuleiro"}, false, "XDKSETAS"},
    {{true, console::key::del, "Delete", "limpa a área do diálogo"}, false, "XDKDEL"},
    {{false, console::key::esc, "Esc", "termina o jogo (pergunta antes; N continua)"},
     false,
     "XDKESC"},
};

// The first row of a key (either Shift), or null.
const prompt_key* find_prompt_key(bool extended, uint8_t code);

// Answers the question of an extended key typed at the prompt (shift: it
// was typed with Shift); false when the key asks no question.
bool answer_question(int code, bool shift);

// The parts of an answer: the text written and, in order, what is spoken.
// A part names a catalogue key, or holds a literal text (squares, numbers)
// that is spoken unless it is only punctuation for the eye.
struct answer_part {
  std::string key;     // catalogue key, or empty for a literal
  std::string text;    // the literal (when key is empty)
  bool said = true;    // a literal that is spoken
  std::string spoken;  // what is said of the literal when it differs from text, or empty
};

// A count in words for a noun of the gender: "uma" and "duas" for a
// feminine one ("uma Dama, duas Torres"), "um" and "dois" otherwise.
std::string count_words(int count, bool feminine);

// The text of a help entry as it is said: key names and a move that the
// voices would read letter by letter in words ("Ctrl+F8" is "Control F8",
// "Cf3" is "Cavalo f3").
std::string help_words(std::string_view text);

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
