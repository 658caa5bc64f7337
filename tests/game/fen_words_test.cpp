// The reasons a FEN is refused, as the player reads them: every reason the
// engine gives for a table of bad records comes out in Portuguese, with its
// rank or character kept.
#include "game/fen_words.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/fen.h"
#include "tests/support/engine_test_util.h"

namespace {

// One refused record and the Portuguese sentence expected for it; in ChecksOfThePositionItself the
// first field holds the engine's English reason itself, not a FEN.
struct refused_fen {
  const char* fen;
  // Accented letters are single \x bytes, and a literal is split after an escape whenever the next
  // letter is a hex digit, as in "pe\xE7" "as", so that the letter is not read into the escape.
  const char* words;  // Windows-1252
};

TEST(FenWords, EveryReasonOfTheEngineInPortuguese) {
  engine_test::start_engine();
  // Ranks are counted from the top of the FEN: the third field of "8/8/44/..." is rank 6, and "k8"
  // in the last field gives rank 1 nine squares. The move number 2147483647 gets the same sentence
  // as a non-number because it is above 999999.
  const refused_fen cases[] = {
      {"8/8/8/8/8/8/8/8 w - - 0 1 x", "a FEN tem mais de 6 campos"},
      {"8/8/8 w",
       "a FEN precisa de pelo menos 4 campos (pe\xE7"
       "as, lado, roques, en passant)"},
      {"7/8/8/8/8/8/8/8 w - -", "a fileira 8 da FEN n\xE3o tem 8 casas"},
      {"8/8/8/8/8/8/8/8/8 w - -", "a FEN tem mais de 8 fileiras"},
      {"8/8/44/8/8/8/8/8 w - -", "a fileira 6 da FEN tem dois algarismos seguidos"},
      {"8/8/8/8/8/8/8/k8 w - -", "a fileira 1 da FEN tem mais de 8 casas"},
      {"8/8/8/8/8/8/8/x7 w - -", "a FEN tem um caractere desconhecido: 'x'"},
      {"8/8/8/8/8/8/8 w - -", "a FEN deve descrever 8 fileiras de 8 casas"},
      {"4k3/8/8/8/8/8/8/4K3 x - -", "o lado que joga deve ser 'w' ou 'b'"},
      {"4k3/8/8/8/8/8/8/4K3 w KK -", "os roques devem ser '-' ou as letras KQkq, sem repetir"},
      {"4k3/8/8/8/8/8/8/4K3 w - e9", "o en passant deve ser '-' ou uma casa como e3"},
      {"4k3/8/8/8/8/8/8/4K3 w - - x",
       "a contagem de meios-lances deve ser um n\xFAmero de 0 a 9999"},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 x", "o n\xFAmero do lance deve ser um n\xFAmero de 1 a 999999"},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 2147483647",
       "o n\xFAmero do lance deve ser um n\xFAmero de 1 a 999999"},
      {"4k3/pppppppp/p7/8/8/8/8/4K3 w - - 0 1",
       "um lado tem mais de 8 pe\xF5"
       "es"},
      {"4k3/8/8/8/8/8/PPPPPPPP/QQ2K3 w - - 0 1",
       "um lado tem mais pe\xE7"
       "as do que as promo\xE7\xF5"
       "es explicam"},
      {"4k3/8/8/8/8/8/8/4K2P w - -",
       "posi\xE7\xE3o recusada: um pe\xE3o est\xE1 na primeira ou na \xFAltima fileira"},
      {"8/8/8/8/8/8/8/4K3 w - -",
       "posi\xE7\xE3o recusada: cada lado precisa de um rei, e um s\xF3"},
      {"4k3/8/8/8/8/8/8/3K4 w K -",
       "posi\xE7\xE3o recusada: o roque das brancas precisa do rei branco em e1"},
      {"4k3/8/8/8/8/8/8/4K3 w K -",
       "posi\xE7\xE3o recusada: o roque pequeno das brancas precisa de uma torre branca em h1"},
      {"4k3/8/8/8/8/8/8/4K3 w Q -",
       "posi\xE7\xE3o recusada: o roque grande das brancas precisa de uma torre branca em a1"},
      {"3k4/8/8/8/8/8/8/4K3 w k -",
       "posi\xE7\xE3o recusada: o roque das pretas precisa do rei preto em e8"},
      {"4k3/8/8/8/8/8/8/4K3 w k -",
       "posi\xE7\xE3o recusada: o roque pequeno das pretas precisa de uma torre preta em h8"},
      {"4k3/8/8/8/8/8/8/4K3 w q -",
       "posi\xE7\xE3o recusada: o roque grande das pretas precisa de uma torre preta em a8"},
      {"4k3/8/8/8/8/8/8/4K3 w - e6",
       "posi\xE7\xE3o recusada: a casa en passant n\xE3o segue o passo duplo de um pe\xE3o"},
      {"4k3/4R3/8/8/8/8/8/4K3 w - -",
       "posi\xE7\xE3o recusada: o lado que n\xE3o joga est\xE1 em xeque"},
  };
  // Each record goes through the engine first, so the table checks that the engine refuses it and
  // that its reason has a sentence.
  for (const refused_fen& c : cases) {
    std::string why;
    // The engine writes its English reason into why when it refuses the record.
    EXPECT_FALSE(engine::set_position_from_fen(c.fen, &why)) << c.fen;
    // The engine's reason is printed beside the FEN so that a failure shows which reason lacked
    // its Portuguese words.
    EXPECT_EQ(game::fen_reason_words(why), c.words) << c.fen << ": " << why;
  }
}

// The position checks no FEN can reach (the record's own fields refuse
// first) are said as well.
TEST(FenWords, ChecksOfThePositionItself) {
  // These reasons are given as text, since a FEN's own field checks refuse before the position's
  // checks are reached.
  const refused_fen cases[] = {
      {"FEN position refused: a square holds an invalid code",
       "posi\xE7\xE3o recusada: uma casa tem um c\xF3"
       "digo inv\xE1lido"},
      {"FEN position refused: invalid side to move",
       "posi\xE7\xE3o recusada: lado que joga inv\xE1lido"},
      {"FEN position refused: invalid castling rights",
       "posi\xE7\xE3o recusada: roques inv\xE1lidos"},
      {"FEN position refused: half-move clock out of range",
       "posi\xE7\xE3o recusada: contagem de meios-lances fora dos limites"},
  };
  for (const refused_fen& c : cases) EXPECT_EQ(game::fen_reason_words(c.fen), c.words) << c.fen;
}

// A reason with no sentence comes back unchanged, empty text included.
TEST(FenWords, AnUnknownReasonIsGivenBack) {
  EXPECT_EQ(game::fen_reason_words("something else"), "something else");
  EXPECT_EQ(game::fen_reason_words(""), "");
  // A bare prefix of a known reason, with its rank and tail missing, is not matched and is also
  // given back as it is.
  EXPECT_EQ(game::fen_reason_words("FEN rank "), "FEN rank ");
}

}  // namespace
