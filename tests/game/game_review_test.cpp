// The words of the game's analysis: scores said in Portuguese, the summary
// paragraph, the judgements' words, and whether a move typed while learning
// counts as found.
#include "game/game_review.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/state.h"
#include "game/messages.h"
#include "tests/support/engine_test_util.h"

namespace {

// Each case pairs a score with the words expected for it, accented letters written as single
// escaped bytes; values from -24 to 24 read as equal, so 25 is the first to name a side, and a
// mate score of 0 has its own wording with no count of moves.
TEST(GameReview, ScoresInWords) {
  const std::pair<engine::position_score, const char*> cases[] = {
      {{false, 0}, "igual"},
      {{false, 24}, "igual"},
      {{false, -24}, "igual"},
      {{false, 25}, "brancas melhor, mais meio pe\xE3o"},
      {{false, 150}, "brancas melhor, mais um pe\xE3o e meio"},
      {{false, -100}, "pretas melhor, mais um pe\xE3o"},
      {{false, -350},
       "pretas melhor, mais tr\xEAs pe\xF5"
       "es e meio"},
      {{false, 200},
       "brancas melhor, mais dois pe\xF5"
       "es"},
      {{true, 3}, "mate em tr\xEAs para as brancas"},
      {{true, -1}, "mate em um para as pretas"},
      {{true, 0}, "xeque-mate"},
  };
  for (const auto& [score, words] : cases) {
    EXPECT_EQ(game::score_words(score), words) << score.mate << " " << score.value;
  }
}

TEST(GameReview, SummaryParagraph) {
  engine::game_analysis a;
  // The accuracies 84.4 and 90.5 are expected rounded to 84 and 91; a zero count leaves its phrase
  // out, and a side whose last three counts are all zero gets a single phrase instead.
  a.sides[engine::white] = {20, 84.4, 2, 0, 1};
  a.sides[engine::black] = {20, 90.5, 0, 0, 0};
  EXPECT_EQ(game::summary_text(a),
            "Brancas: precis\xE3o 84, duas imprecis\xF5"
            "es, um erro grave. "
            "Pretas: precis\xE3o 91, nenhum erro.");
  a.sides[engine::black] = {20, 70, 1, 3, 2};
  // Only Black's half is compared, from where "Pretas" starts, to check singular and plural forms
  // with the counts 1, 3 and 2.
  EXPECT_EQ(game::summary_text(a).substr(game::summary_text(a).find("Pretas")),
            "Pretas: precis\xE3o 70, uma imprecis\xE3o, tr\xEAs erros, dois erros graves.");
}

TEST(GameReview, JudgementWords) {
  EXPECT_EQ(game::message_text(game::judgement_key(engine::move_judgement::blunder)), "Erro grave");
  EXPECT_EQ(game::message_text(game::judgement_key(engine::move_judgement::mistake)), "Erro");
  EXPECT_EQ(game::message_text(game::judgement_key(engine::move_judgement::inaccuracy)),
            "Imprecis\xE3o");
  // A good move has an empty key, so it carries no judgement word.
  EXPECT_STREQ(game::judgement_key(engine::move_judgement::good), "");
}

// After 3...Nf6?? White mates at once: only the mate counts as found.
TEST(GameReview, OnlyAMoveAsGoodAsTheBestIsFound) {
  engine_test::setup(engine::start_fen);
  const std::string fen = "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4";
  engine::analysis_settings settings;
  settings.program = "";
  settings.movetime_ms = 200;
  // The engine's own position is noted so the last check shows the analyses of the given text
  // position leave it as it was.
  const std::string before = engine::position_fen();
  EXPECT_TRUE(game::move_counts_as_found(fen, "h5f7", settings));
  // c4f7 also takes on f7 but does not mate, so it falls short of the best move and is refused.
  EXPECT_FALSE(game::move_counts_as_found(fen, "c4f7", settings));
  EXPECT_FALSE(game::move_counts_as_found(fen, "h5h4", settings));
  EXPECT_FALSE(game::move_counts_as_found(fen, "e1e3", settings));  // not legal
  EXPECT_EQ(engine::position_fen(), before);
}

}  // namespace
