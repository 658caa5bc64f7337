// game_settings: the game's own keys of the family file TALVEK.INI.
//
//   [XADREZ] COMPUTADOR=pretas|brancas|nenhum   the side the computer plays
//            from the first move; new game and undo keep it. Absent (or
//            any other value): every game starts with the computer paused.
//
//   [VIDEO]  the board's colours, as colour codes 0 ... 15 (TABCORES maps
//            them to the palette); a key absent keeps the board as it was:
//            CORCASACLARA (light squares, 6), CORCASAESCURA (dark squares, 0),
//            CORPECABRANCA (white's letters, 14), CORPECAPRETA (black's, 3),
//            FUNDOPECA (the background of a piece's letter; absent: the
//            square's colour), CURSORFUNDO and CURSORLETRA (the board
//            cursor's cell, drawn whole: 15 and 0).
//            TABULEIROPRETAS=S draws the board from Black's side when the
//            computer plays White (absent or N: always from White's side).
//            PROMPTFUNDO and PROMPTLETRA: the move prompt's background (4)
//            and letters (absent: the letter colour in use).
//
//   [XADREZ] CONFIRMACAO=estrita   the questions that end or throw away a
//            game ("Confirma fim?", "Deseja gravar?", a new game over a game
//            with moves) take only S, s or Enter as yes and N, n or Esc as
//            no (game_flow.h). Absent: every key but N is yes, as designed.
//   [XADREZ] NOVAPARTIDA=S   the end of a game asks "Nova partida?" (absent
//            or N: the program ends after the game, as designed).
//
//   [XADREZ] REPETICAOEMPATE=S   the built-in engine's search scores a
//            position repeated within the search, or met for the third
//            time, as a draw (absent or N: such a position is valued by the
//            capture search, as designed).
//   [XADREZ] GANHORAPIDO=S   of equal gains the search plays the shorter
//            way (absent or N: the first of equal scores, as designed).
//
// A key the family file in use lacks is read from the data root's shipped
// TALVEK.INI (platform/config.h), so a user's file that holds a few keys
// leaves the others at the shipped values; a key absent from both keeps the
// game as it was before the key existed.
#pragma once

#include "engine/search.h"

namespace game {

// Whether COMPUTADOR names a side or "nenhum".
bool partner_chosen();

// The computer's side from COMPUTADOR: engine::white, engine::black, or
// engine::empty for "nenhum" and when absent.
int partner_side();

// The board's colour codes.
struct board_colours {
  int light_square = 6;  // background of the light squares (a8, h1)
  int dark_square = 0;   // background of the dark squares (a1, h8)
  int white_piece = 14;  // letters of White's pieces
  int black_piece = 3;   // letters of Black's pieces
  int piece_back = -1;   // background under a piece's letter, -1: the square's
  int cursor_back = 15;  // background of the board cursor's cell
  int cursor_fore = 0;   // letter colour of the board cursor's cell
};

// The colours of [VIDEO]; a key absent or out of 0 ... 15 keeps its default.
board_colours board_colour_settings();

// Whether TABULEIROPRETAS asks for the board from Black's side.
bool board_from_blacks_side();

// The move prompt's colour codes.
struct prompt_colours {
  int back = 4;   // background of the prompt ("Brancas jogam> ")
  int fore = -1;  // its letters, -1: the letter colour in use
};

// The colours of [VIDEO]; a key absent or out of 0 ... 15 keeps its default.
prompt_colours prompt_colour_settings();
// Whether CONFIRMACAO asks for strict answers ("estrita", any case).
bool strict_confirmations();

// Whether NOVAPARTIDA (S or SIM, any case) offers a new game at the end.
bool new_game_offered();

// The search rules REPETICAOEMPATE and GANHORAPIDO add (S or SIM, any case).
engine::search_rules search_rule_settings();

}  // namespace game
