// Standard algebraic notation: the legal moves of the current position, a
// move written as "Nf3", "exd5", "e8=Q+", "O-O", and algebraic text read back
// to the legal moves it names, with English or Portuguese piece letters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Letters of the pieces in algebraic text: English K Q R B N, or
// Portuguese R (rei) D (dama) T (torre) B (bispo) C (cavalo).
enum class san_letters { english, portuguese };

// The legal moves of the side to move in the current position, as move
// codes, in generation order. Leaves the engine state as it was.
std::vector<int32_t> legal_moves();

// The algebraic notation of a legal move of the current position: piece
// letter, the least disambiguation (file, else rank, else both), "x" for a
// capture, the target square, "=Q" for a promotion, "O-O" / "O-O-O" for
// castling, then "+" or "#". Leaves the engine state as it was.
std::string move_to_san(int32_t move, san_letters letters = san_letters::english);

// The legal moves that an algebraic text names. Accepts: an optional piece
// letter (upper case; none for a pawn), an optional from-file and/or
// from-rank, an optional "x" or ":", the target square, an optional
// promotion ("=Q", "Q", "=D", "D"...), "O-O", "O-O-O", "0-0", "0-0-0";
// trailing "+", "#", "!", "?" and "e.p." are ignored, blanks around it too.
// Empty: no legal move fits; one: the move; more: ambiguous (the text lacks
// what tells them apart, e.g. "Cd2" when both knights reach d2).
std::vector<int32_t> moves_from_san(std::string_view text, san_letters letters);

// What an algebraic text names in the current position, legal or not.
struct san_reading {
  bool well_formed = false;      // the text is algebraic notation (moves_from_san's forms)
  bool castling = false;         // the text is "O-O" or "O-O-O"
  int to = -1;                   // the target square; -1 for castling or a malformed text
  std::vector<int32_t> legal;    // the legal moves it names (moves_from_san)
  std::vector<int32_t> refused;  // the generated moves it names that leave the own king in check
};

// Reads an algebraic text as moves_from_san does, keeping also the generated
// moves that play_move refuses. Leaves the engine state as it was.
san_reading read_san(std::string_view text, san_letters letters);

}  // namespace engine
