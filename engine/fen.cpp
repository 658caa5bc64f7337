// FEN: reading a FEN record into the engine state and writing the current
// position as one.
#include "engine/fen.h"

#include <algorithm>
#include <cstring>

#include "engine/movegen.h"
#include "engine/position.h"
#include "engine/state.h"
#include "platform/text.h"

namespace engine {

namespace {

// The live state before a set-up, put back when the record is refused.
struct fen_scratch {
  engine_state backup;  // the live state before the attempt
};
// One file-wide backup, filled just before the live state is overwritten and copied back when
// position_problem refuses the new position.
fen_scratch scratch;

// Reads a decimal number of at most 9 digits.
bool read_number(std::string_view text, int* value) {
  // At most 9 digits keeps the value below 1,000,000,000, so it fits an int; empty text or any
  // non-digit is refused, and *value is written only on success.
  if (text.empty() || text.size() > 9) return false;
  int v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  *value = v;
  return true;
}

// Expects a lower-case letter; any other character, upper case included, gives -1, which the
// caller reports as unknown.
int piece_of_letter(char c) {
  switch (c) {
    case 'p':
      return pawn;
    case 'n':
      return knight;
    case 'b':
      return bishop;
    case 'r':
      return rook;
    case 'q':
      return queen;
    case 'k':
      return king;
    default:
      return -1;
  }
}

// The men of each side that a game can reach: at most 8 pawns, and no more
// pieces beyond the starting ones (a queen, two rooks, two bishops, two
// knights) than the side's missing pawns could have been promoted to.
// nullptr when both sides pass, else the reason.
const char* army_problem(const int* colours, const int* pieces) {
  // Example: 7 pawns and 2 queens need 1 promotion, within the 1 missing pawn, and pass; 7 pawns
  // and 3 queens need 2 and are refused.
  for (int side = white; side <= black; ++side) {
    int count[king + 1] = {};
    for (int s = 0; s < square_count; ++s) {
      if (colours[s] == side && pieces[s] >= pawn && pieces[s] <= king) ++count[pieces[s]];
    }
    if (count[pawn] > 8) return "a side has more than 8 pawns";
    const int promoted = std::max(0, count[queen] - 1) + std::max(0, count[rook] - 2) +
                         std::max(0, count[bishop] - 2) + std::max(0, count[knight] - 2);
    if (promoted > 8 - count[pawn]) return "a side has more pieces than promotions can explain";
  }
  return nullptr;
}

}  // namespace

bool set_position_from_fen(std::string_view fen, std::string* error) {
  std::string_view fields[7];
  int field_count = 0;
  size_t i = 0;
  while (i < fen.size()) {
    while (i < fen.size() && (fen[i] == ' ' || fen[i] == '\t' || fen[i] == '\r' || fen[i] == '\n'))
      ++i;
    if (i >= fen.size()) break;
    size_t start = i;
    while (i < fen.size() && fen[i] != ' ' && fen[i] != '\t' && fen[i] != '\r' && fen[i] != '\n')
      ++i;
    // Refusing when an eighth field arrives keeps writes inside the 7 slots of fields; a seventh
    // field is caught after the loop.
    if (field_count == 7) return refuse(error, "FEN has more than 6 fields");
    fields[field_count++] = fen.substr(start, i - start);
  }
  if (field_count < 4) {
    return refuse(error, "FEN needs at least 4 fields (placement, side, castling, en passant)");
  }
  if (field_count > 6) return refuse(error, "FEN has more than 6 fields");

  int colours[64];
  int pieces[64];
  // sq runs from a8 along each rank toward h1, the order of the placement text; rank counts the
  // '/' seen, file the squares filled on the current rank.
  int sq = 0;
  int rank = 0;
  int file = 0;
  bool previous_digit = false;
  for (char c : fields[0]) {
    // Only adjacent digits such as "44" are refused, so any piece letter ends a run of digits.
    if (c != '/' && (c < '1' || c > '8')) previous_digit = false;
    if (c == '/') {
      previous_digit = false;
      if (file != 8)
        return refuse(error, "FEN rank " + std::to_string(8 - rank) + " does not hold 8 squares");
      ++rank;
      file = 0;
      if (rank > 7) return refuse(error, "FEN placement has more than 8 ranks");
      continue;
    }
    if (c >= '1' && c <= '8') {
      if (previous_digit)
        return refuse(error, "FEN rank " + std::to_string(8 - rank) + " has two digits in a row");
      previous_digit = true;
      int n = c - '0';
      // Checked before writing, so sq never passes 64: file 5 followed by the digit 4 is refused.
      if (file + n > 8)
        return refuse(error, "FEN rank " + std::to_string(8 - rank) + " holds more than 8 squares");
      for (int k = 0; k < n; ++k) {
        colours[sq] = empty;
        pieces[sq] = empty;
        ++sq;
      }
      file += n;
      continue;
    }
    const bool upper = c >= 'A' && c <= 'Z';
    const int p = piece_of_letter(platform::lower_char(c));
    if (p < 0)
      return refuse(error, std::string("FEN placement has an unknown character '") + c + "'");
    if (file >= 8)
      return refuse(error, "FEN rank " + std::to_string(8 - rank) + " holds more than 8 squares");
    colours[sq] = upper ? white : black;
    pieces[sq] = p;
    ++sq;
    ++file;
  }
  // Seven '/' and a full last rank are required; fewer ranks would leave part of colours and
  // pieces unset.
  if (rank != 7 || file != 8)
    return refuse(error, "FEN placement must describe 8 ranks of 8 squares");

  int side;
  if (fields[1] == "w") {
    side = white;
  } else if (fields[1] == "b") {
    side = black;
  } else {
    return refuse(error, "FEN side to move must be 'w' or 'b'");
  }

  int castle = 0;
  // Each letter's bit comes from castling_moves; an unknown letter leaves bit at 0 and a repeated
  // one finds its bit already set, and both are refused.
  if (fields[2] != "-") {
    for (char c : fields[2]) {
      int bit = 0;
      for (const castling_move& m : castling_moves) {
        if (m.letter == c) bit = m.right;
      }
      if (bit == 0 || (castle & bit))
        return refuse(error, "FEN castling field must be '-' or letters of KQkq, each once");
      castle |= bit;
    }
  }

  int ep = no_square;
  if (fields[3] != "-") {
    std::string_view f = fields[3];
    if (f.size() != 2 || f[0] < 'a' || f[0] > 'h' || f[1] < '1' || f[1] > '8') {
      return refuse(error, "FEN en passant field must be '-' or a square such as e3");
    }
    // Column plus 8 times the row counted from rank 8: e3 gives 4 + 8 * 5 = 44.
    ep = (f[0] - 'a') + 8 * (8 - (f[1] - '0'));
  }

  int quiet = 0;
  // The clock and move number are optional, defaulting to 0 and 1; the move number is only
  // range-checked.
  if (field_count >= 5 && (!read_number(fields[4], &quiet) || quiet > 9999)) {
    return refuse(error, "FEN half-move clock must be a number from 0 to 9999");
  }
  int move_number = 1;
  if (field_count >= 6 && (!read_number(fields[5], &move_number) || move_number < 1 ||
                           move_number > max_fen_move_number)) {
    return refuse(error, "FEN move number must be a number from 1 to 999999");
  }
  // The army check runs on the local arrays, before anything in the live state changes.
  if (const char* problem = army_problem(colours, pieces)) return refuse(error, problem);

  engine_state& e = state();
  std::memcpy(&scratch.backup, &e, sizeof e);
  for (int s = 0; s < square_count; ++s) {
    e.board_colour[s] = colours[s];
    e.board_piece[s] = pieces[s];
  }
  e.side_to_move = side;
  e.other_side = 1 - side;
  e.castle_rights = castle;
  e.ep_square = ep;
  e.quiet_plies = quiet;
  if (const char* problem = position_problem()) {
    std::memcpy(&e, &scratch.backup, sizeof e);
    return refuse(error, std::string("FEN position refused: ") + problem);
  }
  // Accepted: the game starts over here, its record emptied and the ply-0 list starting at slot 0;
  // the key is computed before the candidate moves are generated.
  e.search_ply = 0;
  e.game_ply = 0;
  std::memset(e.game_record, 0, sizeof e.game_record);
  e.ply_start[0] = 0;
  compute_key();
  generate_moves();
  return true;
}

std::string position_fen() {
  const engine_state& e = state();
  std::string fen;
  // Row 0 is rank 8; each run of empty squares becomes one digit, so a rank holding only a white
  // pawn on c gives "2P5".
  for (int row = 0; row < 8; ++row) {
    int gap = 0;
    for (int col = 0; col < 8; ++col) {
      const int sq = row * 8 + col;
      if (e.board_colour[sq] == empty) {
        ++gap;
        continue;
      }
      if (gap != 0) fen += static_cast<char>('0' + gap);
      gap = 0;
      // The letter is picked by piece number, so this string's order must follow the piece
      // numbering from pawn to king.
      const char letter = "pnbrqk"[e.board_piece[sq]];
      fen += e.board_colour[sq] == white ? platform::upper_char(letter) : letter;
    }
    if (gap != 0) fen += static_cast<char>('0' + gap);
    if (row != 7) fen += '/';
  }
  fen += e.side_to_move == white ? " w " : " b ";
  // '-' when no right remains, else the letters of the rights held, in castling_moves order.
  if (e.castle_rights == 0) fen += '-';
  for (const castling_move& m : castling_moves) {
    if (e.castle_rights & m.right) fen += m.letter;
  }
  if (e.ep_square == no_square) {
    fen += " -";
  } else {
    fen += ' ';
    fen += static_cast<char>('a' + column_of(e.ep_square));
    fen += static_cast<char>('0' + 8 - row_of(e.ep_square));
  }
  // The move number grows after each black move: a game begun with black to
  // move has one black move more than white's among its plies.
  const bool started_black = (e.side_to_move == black) != (e.game_ply % 2 == 1);
  // Example: a game begun by white, after 3 plies with black to move, gives started_black false
  // and move 1 + 3 / 2 = 2; begun by black, after 1 ply, 1 + 2 / 2 = 2.
  fen += ' ' + std::to_string(e.quiet_plies) + ' ' +
         std::to_string(1 + (e.game_ply + (started_black ? 1 : 0)) / 2);
  return fen;
}

}  // namespace engine
