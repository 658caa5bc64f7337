// fen_words: the reasons a FEN is refused, in Portuguese (see fen_words.h).
#include "game/fen_words.h"

#include <string_view>

namespace game {

namespace {

// One reason: its English text around a variable part (a rank, a character,
// the position's own problem), and the Portuguese around the same part.
struct reason_words {
  // Matched by equality against the whole reason when has_part is false, and as a prefix when it
  // is true.
  std::string_view before;     // the English up to the variable part (all of it when none)
  std::string_view after;      // the English after the variable part
  // When false, after and words_end are empty and never read; the reason must equal before
  // exactly.
  bool has_part;               // the reason holds a variable part
  std::string_view words;      // the Portuguese up to the part (all of it when none)
  std::string_view words_end;  // the Portuguese after the part
};

// Searched in order, and the first entry that matches wins. Entries that share a prefix, such as
// the three "FEN rank " ones, differ in their suffix, so at most one of them ends a given reason.
constexpr reason_words reasons[] = {
    {"FEN has more than 6 fields", "", false, "a FEN tem mais de 6 campos", ""},
    {"FEN needs at least 4 fields (placement, side, castling, en passant)", "", false,
     "a FEN precisa de pelo menos 4 campos (pe\xE7"
     "as, lado, roques, en passant)",
     ""},
    {"FEN rank ", " does not hold 8 squares", true, "a fileira ", " da FEN n\xE3o tem 8 casas"},
    {"FEN placement has more than 8 ranks", "", false, "a FEN tem mais de 8 fileiras", ""},
    {"FEN rank ", " has two digits in a row", true, "a fileira ",
     " da FEN tem dois algarismos seguidos"},
    {"FEN rank ", " holds more than 8 squares", true, "a fileira ", " da FEN tem mais de 8 casas"},
    {"FEN placement has an unknown character '", "'", true,
     "a FEN tem um caractere desconhecido: '", "'"},
    {"FEN placement must describe 8 ranks of 8 squares", "", false,
     "a FEN deve descrever 8 fileiras de 8 casas", ""},
    {"FEN side to move must be 'w' or 'b'", "", false, "o lado que joga deve ser 'w' ou 'b'", ""},
    {"FEN castling field must be '-' or letters of KQkq, each once", "", false,
     "os roques devem ser '-' ou as letras KQkq, sem repetir", ""},
    {"FEN en passant field must be '-' or a square such as e3", "", false,
     "o en passant deve ser '-' ou uma casa como e3", ""},
    {"FEN half-move clock must be a number from 0 to 9999", "", false,
     "a contagem de meios-lances deve ser um n\xFAmero de 0 a 9999", ""},
    {"FEN move number must be a number from 1 to 999999", "", false,
     "o n\xFAmero do lance deve ser um n\xFAmero de 1 a 999999", ""},
    {"a side has more than 8 pawns", "", false,
     "um lado tem mais de 8 pe\xF5"
     "es",
     ""},
    {"a side has more pieces than promotions can explain", "", false,
     "um lado tem mais pe\xE7"
     "as do que as promo\xE7\xF5"
     "es explicam",
     ""},
    {"FEN position refused: ", "", true, "posi\xE7\xE3o recusada: ", ""},
    {"a square holds an invalid code", "", false,
     "uma casa tem um c\xF3"
     "digo inv\xE1lido",
     ""},
    {"a pawn stands on the first or last rank", "", false,
     "um pe\xE3o est\xE1 na primeira ou na \xFAltima fileira", ""},
    {"each side needs exactly one king", "", false, "cada lado precisa de um rei, e um s\xF3", ""},
    {"invalid side to move", "", false, "lado que joga inv\xE1lido", ""},
    {"invalid castling rights", "", false, "roques inv\xE1lidos", ""},
    {"white castling needs the white king on e1", "", false,
     "o roque das brancas precisa do rei branco em e1", ""},
    {"white king-side castling needs a white rook on h1", "", false,
     "o roque pequeno das brancas precisa de uma torre branca em h1", ""},
    {"white queen-side castling needs a white rook on a1", "", false,
     "o roque grande das brancas precisa de uma torre branca em a1", ""},
    {"black castling needs the black king on e8", "", false,
     "o roque das pretas precisa do rei preto em e8", ""},
    {"black king-side castling needs a black rook on h8", "", false,
     "o roque pequeno das pretas precisa de uma torre preta em h8", ""},
    {"black queen-side castling needs a black rook on a8", "", false,
     "o roque grande das pretas precisa de uma torre preta em a8", ""},
    {"the en passant square does not follow a pawn's double step", "", false,
     "a casa en passant n\xE3o segue o passo duplo de um pe\xE3o", ""},
    {"half-move clock out of range", "", false, "contagem de meios-lances fora dos limites", ""},
    {"the side that is not to move is in check", "", false,
     "o lado que n\xE3o joga est\xE1 em xeque", ""},
};

}  // namespace

// Works in one pass over the table. A fixed reason is looked up whole. A reason with a variable
// part is split into prefix, part and suffix, and the part is set between the Portuguese words.
std::string fen_reason_words(const std::string& reason) {
  const std::string_view text = reason;
  for (const reason_words& r : reasons) {
    // A fixed reason matches only on exact equality, so a reason with extra words falls through to
    // the next entries.
    if (!r.has_part) {
      if (text == r.before) return std::string(r.words);
      continue;
    }
    // The size test keeps the prefix and suffix from overlapping, and keeps the length below from
    // underflowing. "FEN placement has an unknown character '" alone starts with the prefix and
    // ends with "'", yet it is one character shorter than prefix plus suffix, so it is skipped
    // rather than split.
    if (text.size() < r.before.size() + r.after.size() || !text.starts_with(r.before) ||
        !text.ends_with(r.after)) {
      continue;
    }
    // For "FEN rank 5 has two digits in a row" the part is "5", the text between the 9-character
    // prefix and the suffix.
    const std::string part(
        text.substr(r.before.size(), text.size() - r.before.size() - r.after.size()));
    // The position's own problem is a reason of its own.
    const std::string said = r.before == "FEN position refused: " ? fen_reason_words(part) : part;
    // "FEN position refused: each side needs exactly one king" gives the refused entry's
    // Portuguese followed by the king entry's words. The inner reason is strictly shorter, so any
    // repeated prefix recursion ends.
    return std::string(r.words) + said + std::string(r.words_end);
  }
  // An unknown reason, or an unknown inner reason of a refused position, stays in English.
  return reason;
}

}  // namespace game
