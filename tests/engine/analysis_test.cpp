// The analysis of a game: winning chances, judgements and accuracy on their
// own; whole games analysed by stockfish and by the built-in search (a
// planted blunder found, the state left as it was, Esc keeping what is
// done, a program dying half-way); the evaluation comments both ways; the
// annotated PGN read back.
#include "engine/analysis.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/pgn.h"
#include "engine/position.h"
#include "engine/state.h"
#include "engine/uci_protocol.h"
#include "tests/support/engine_test_util.h"

namespace {

using engine::move_judgement;
using engine::position_score;

// The planted blunder: 3...Nf6?? lets 4.Qxf7# in.
const std::vector<std::string> planted = {"e2e4", "e7e5", "f1c4", "b8c6", "d1h5", "g8f6"};
// Zero-based index of g8f6 in planted, which is the sixth half-move and Black's third move; moves
// and judged moves are indexed by this ply.
constexpr int planted_ply = 5;

// An empty path from find_uci_program means no such program was found, so the tests that need
// stockfish skip rather than fail.
bool stockfish_present() {
  return !engine::find_uci_program("stockfish").empty();
}

// Starts from the standard position and plays the moves, so the game to analyse is whatever the
// engine state holds when analyse_game runs.
void set_up_game(const std::vector<std::string>& moves) {
  engine_test::setup(engine::start_fen);
  engine_test::play_all(moves);
}

// The chance runs from -1 to 1 and is odd in the score: 100 centipawns gives 0.182 and -100 gives
// -0.182. Any mate score goes to 1 or -1 by its sign, and mate 0 counts as the side to move
// already mated, so it gives -1.
TEST(Analysis, WinningChanceOfScores) {
  struct chance_case {
    position_score score;
    double chance;
  };
  const chance_case cases[] = {
      {{false, 0}, 0.0},        {{false, 100}, 0.18200}, {{false, -100}, -0.18200},
      {{false, 1000}, 0.95097}, {{true, 3}, 1.0},        {{true, -2}, -1.0},
      {{true, 0}, -1.0},  // the side to move is mated
  };
  for (const chance_case& c : cases) {
    EXPECT_NEAR(engine::winning_chance(c.score), c.chance, 1e-4)
        << c.score.mate << " " << c.score.value;
  }
}

// Each bound is checked at its value and just below it: a loss under 0.10 is good, from 0.10 it is
// an inaccuracy, from 0.20 a mistake, and from 0.30 up a blunder.
TEST(Analysis, JudgementsAtTheirBounds) {
  const std::pair<double, move_judgement> cases[] = {
      {0.0, move_judgement::good},        {0.0999, move_judgement::good},
      {0.10, move_judgement::inaccuracy}, {0.1999, move_judgement::inaccuracy},
      {0.20, move_judgement::mistake},    {0.2999, move_judgement::mistake},
      {0.30, move_judgement::blunder},    {2.0, move_judgement::blunder},
  };
  for (const auto& [loss, judgement] : cases) {
    EXPECT_EQ(engine::judge_loss(loss), judgement) << loss;
  }
}

TEST(Analysis, AccuracyFallsWithTheLoss) {
  // 103.1668 - 3.1669 is 99.9999, not exactly 100, hence the looser tolerance here.
  EXPECT_NEAR(engine::move_accuracy(0.0), 100.0, 1e-3);
  // A loss of 0.2 is 10 points of winning percentage.
  EXPECT_NEAR(engine::move_accuracy(0.2), 103.1668 * std::exp(-0.4354) - 3.1669, 1e-9);
  // The formula alone gives 103.1668 * exp(-4.354) - 3.1669, about -1.8 at 100 points; the test
  // expects exactly 0 instead.
  EXPECT_EQ(engine::move_accuracy(2.0), 0.0);
  EXPECT_GT(engine::move_accuracy(0.05), engine::move_accuracy(0.1));
}

// Mate distances come in plies and go out in moves. 9997 is mate 3 plies away, so mate in 2 for
// the mover. -9998 is being mated in 2 plies, so -1.
TEST(Analysis, BuiltinScoresInUciForm) {
  EXPECT_EQ(engine::builtin_score(35).value, 35);
  EXPECT_FALSE(engine::builtin_score(35).mate);
  const position_score mate_in_two = engine::builtin_score(10000 - 3);
  EXPECT_TRUE(mate_in_two.mate);
  EXPECT_EQ(mate_in_two.value, 2);
  const position_score mated_in_one = engine::builtin_score(-(10000 - 2));
  EXPECT_TRUE(mated_in_one.mate);
  EXPECT_EQ(mated_in_one.value, -1);
}

TEST(Analysis, EvalCommentsBothWays) {
  const std::pair<position_score, std::string> written[] = {
      {{false, 35}, "0.35"},  {{false, -120}, "-1.20"}, {{false, 0}, "0.00"},
      {{false, -5}, "-0.05"}, {{true, 3}, "#3"},        {{true, -3}, "#-3"},
  };
  // Each score goes to text and back, and must come back unchanged.
  for (const auto& [score, text] : written) {
    EXPECT_EQ(engine::eval_text(score), text);
    position_score back;
    ASSERT_TRUE(engine::parse_eval_comment("[%eval " + text + "]", back)) << text;
    EXPECT_EQ(back.mate, score.mate) << text;
    EXPECT_EQ(back.value, score.value) << text;
  }
  struct read_case {
    const char* comment;
    bool ok;
    position_score score;
  };
  // A read case holds the comment, whether it parses, and the score expected. The value may sit
  // among other words or after a %clk command, may follow a newline, and may carry a plus sign. A
  // comma ends the number (1.5,22 gives 150), and extra decimals are cut rather than rounded
  // (2.345 gives 234). Refused are a missing value, a missing closing bracket, a longer command
  // name, letters, and a number too large.
  const read_case read[] = {
      {"Melhor: Cf3 [%eval 1.5,22] ok", true, {false, 150}},
      {"[%eval\n+2.345]", true, {false, 234}},
      {"[%clk 0:01:00] [%eval #-12]", true, {true, -12}},
      {"[%eval]", false, {}},
      {"[%eval 0.35", false, {}},
      {"[%evalx 0.35]", false, {}},
      {"[%eval abc]", false, {}},
      {"[%eval 99999999999999999999]", false, {}},
      {"no command", false, {}},
  };
  for (const read_case& c : read) {
    // Seeded with a value no expected result has, so a success that wrote neither field would fail
    // the checks.
    position_score s{false, 7};
    EXPECT_EQ(engine::parse_eval_comment(c.comment, s), c.ok) << c.comment;
    if (c.ok) {
      EXPECT_EQ(s.mate, c.score.mate) << c.comment;
      EXPECT_EQ(s.value, c.score.value) << c.comment;
    }
  }
  EXPECT_EQ(engine::judgement_nag(move_judgement::inaccuracy), 6);
  EXPECT_EQ(engine::judgement_nag(move_judgement::mistake), 2);
  EXPECT_EQ(engine::judgement_nag(move_judgement::blunder), 4);
  EXPECT_EQ(engine::judgement_nag(move_judgement::good), 0);
  for (move_judgement j :
       {move_judgement::inaccuracy, move_judgement::mistake, move_judgement::blunder}) {
    EXPECT_EQ(engine::nag_judgement(engine::judgement_nag(j)), j);
  }
  // A NAG with no judgement of its own, such as 1 (a good move), reads as good.
  EXPECT_EQ(engine::nag_judgement(1), move_judgement::good);
}

// Checks what both engines must find in the planted game.
void expect_planted_blunder(const engine::game_analysis& a) {
  // One judged move per ply, and one score per position including the start: 6 moves give 7
  // scores.
  ASSERT_EQ(a.total_moves, 6);
  ASSERT_EQ(a.moves.size(), 6u);
  ASSERT_EQ(a.scores.size(), 7u);
  const engine::judged_move& m = a.moves[planted_ply];
  EXPECT_EQ(m.played, "g8f6");
  EXPECT_EQ(m.played_san, "Nf6");
  EXPECT_EQ(m.side, engine::black);
  EXPECT_EQ(m.judgement, move_judgement::blunder);
  EXPECT_NE(m.best, "g8f6");
  EXPECT_FALSE(m.best_san.empty());
  EXPECT_EQ(m.reply, "h5f7");
  EXPECT_EQ(m.reply_san, "Qxf7#");
  // The position before Nf6: Black to move, a half-move clock of 3 after three quiet moves, and
  // move number 3.
  EXPECT_EQ(m.fen_before, "r1bqkbnr/pppp1ppp/2n5/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR b KQkq - 3 3");
  // After the blunder White mates in one.
  EXPECT_TRUE(a.scores[6].mate);
  EXPECT_EQ(a.scores[6].value, 1);
  // Black's three moves include the one blunder, which is enough to put Black's accuracy below
  // White's.
  EXPECT_EQ(a.sides[engine::black].blunders, 1);
  EXPECT_EQ(a.sides[engine::black].moves, 3);
  EXPECT_EQ(a.sides[engine::white].moves, 3);
  EXPECT_LT(a.sides[engine::black].accuracy, a.sides[engine::white].accuracy);
  // The blunder is the last turning point, since the game ends right after it.
  const std::vector<const engine::judged_move*> points = engine::turning_points(a);
  ASSERT_FALSE(points.empty());
  EXPECT_EQ(points.back()->ply, planted_ply);
}

TEST(Analysis, BuiltinFindsThePlantedBlunderAndLeavesTheGame) {
  set_up_game(planted);
  // A copy of the whole state taken before analysis. It is compared byte for byte afterwards, so
  // analysis must put back everything it touched.
  const auto before = std::make_unique<engine::engine_state>(engine::state());
  engine::analysis_settings settings;
  // An empty program selects the built-in search.
  settings.program = "";
  settings.movetime_ms = 200;
  std::vector<std::pair<int, int>> progress;
  engine::analysis_hooks hooks;
  // Progress comes once per scored position: 7 calls for 6 moves, running from (0, 6) to (6, 6).
  hooks.progress = [&](int done, int total) { progress.emplace_back(done, total); };
  engine::game_analysis a;
  ASSERT_TRUE(engine::analyse_game(settings, hooks, a));
  EXPECT_EQ(a.engine_name, "built-in");
  EXPECT_FALSE(a.fell_back);
  EXPECT_FALSE(a.interrupted);
  expect_planted_blunder(a);
  ASSERT_EQ(progress.size(), 7u);
  EXPECT_EQ(progress.front(), std::make_pair(0, 6));
  EXPECT_EQ(progress.back(), std::make_pair(6, 6));
  EXPECT_EQ(std::memcmp(before.get(), &engine::state(), sizeof(engine::engine_state)), 0);
  // The game goes on from where it was.
  EXPECT_TRUE(engine_test::play("h5f7"));
}

TEST(Analysis, StockfishFindsThePlantedBlunder) {
  if (!stockfish_present()) GTEST_SKIP() << "stockfish is not installed";
  set_up_game(planted);
  engine::analysis_settings settings;
  // The program is left at its default here, and the engine name shows that this runs stockfish.
  settings.movetime_ms = 100;
  engine::game_analysis a;
  ASSERT_TRUE(engine::analyse_game(settings, {}, a));
  EXPECT_NE(a.engine_name.find("Stockfish"), std::string::npos) << a.engine_name;
  expect_planted_blunder(a);
  EXPECT_EQ(a.moves[0].judgement, move_judgement::good);
}

TEST(Analysis, MissingProgramAnalysesWithTheBuiltinSearch) {
  set_up_game({"e2e4", "e7e5"});
  engine::analysis_settings settings;
  settings.program = "/nonexistent/uci-engine";
  settings.movetime_ms = 50;
  bool told = false;
  engine::analysis_hooks hooks;
  hooks.fell_back = [&](const std::string&) { told = true; };
  engine::game_analysis a;
  ASSERT_TRUE(engine::analyse_game(settings, hooks, a));
  EXPECT_EQ(a.engine_name, "built-in");
  // fell_back reports only a program that failed during analysis. A program that cannot be found
  // goes straight to the built-in search without it.
  EXPECT_FALSE(told);  // it never ran: no failure on the way
  EXPECT_EQ(a.moves.size(), 2u);
}

// A stockfish that is killed after a fixed time, half-way through a game.
TEST(Analysis, ProgramDyingHalfWayFallsBackOnce) {
  if (!stockfish_present()) GTEST_SKIP() << "stockfish is not installed";
  // mkdtemp replaces the XXXXXX in place and returns null on failure.
  char dir[] = "/tmp/torvelin-analysis-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string script = std::string(dir) + "/dying-engine";
  {
    std::ofstream out(script);
    // The script runs stockfish under timeout, which kills it after one second. With 19 positions
    // at 150 ms each, analysis needs about 2.85 s, so the kill lands part-way through.
    out << "#!/bin/sh\nexec timeout -s KILL 1 " << engine::find_uci_program("stockfish") << "\n";
  }
  ASSERT_EQ(chmod(script.c_str(), 0755), 0);
  const std::vector<std::string> game = {"e2e4", "e7e5", "g1f3", "b8c6", "f1b5", "a7a6",
                                         "b5a4", "g8f6", "e1g1", "f8e7", "f1e1", "b7b5",
                                         "a4b3", "d7d6", "c2c3", "e8g8", "h2h3", "c6a5"};
  set_up_game(game);
  engine::analysis_settings settings;
  settings.program = script;
  settings.movetime_ms = 150;
  int told = 0;
  engine::analysis_hooks hooks;
  hooks.fell_back = [&](const std::string& why) {
    ++told;
    EXPECT_FALSE(why.empty());
  };
  engine::game_analysis a;
  ASSERT_TRUE(engine::analyse_game(settings, hooks, a));
  // Exactly one report, with a reason, however many positions remain after the program dies.
  EXPECT_EQ(told, 1);
  EXPECT_TRUE(a.fell_back);
  // The built-in search finishes the rest, so no move or score is missing.
  EXPECT_EQ(a.moves.size(), game.size());
  EXPECT_EQ(a.scores.size(), game.size() + 1);
  std::remove(script.c_str());
  rmdir(dir);
}

TEST(Analysis, InterruptKeepsWhatIsDone) {
  set_up_game(planted);
  engine::analysis_settings settings;
  settings.program = "";
  settings.movetime_ms = 100;
  int scored = 0;
  engine::analysis_hooks hooks;
  // done counts positions before this one, so scored is the number scored so far.
  hooks.progress = [&](int done, int) { scored = done + 1; };
  // The interrupt fires once 4 positions are scored. That leaves scores for positions 0 to 3 and
  // judgements for the 3 moves between them, all of which are kept.
  hooks.interrupted = [&] { return scored >= 4; };
  engine::game_analysis a;
  ASSERT_TRUE(engine::analyse_game(settings, hooks, a));
  EXPECT_TRUE(a.interrupted);
  EXPECT_EQ(a.scores.size(), 4u);
  EXPECT_EQ(a.moves.size(), 3u);
  EXPECT_EQ(a.sides[engine::white].moves + a.sides[engine::black].moves, 3);
}

TEST(Analysis, InterruptStopsALongSearchAtOnce) {
  set_up_game({"e2e4"});
  engine::analysis_settings settings;
  settings.program = "";
  // A minute per position, so finishing inside the test means the interrupt hook cuts a search
  // short rather than waiting for it to end.
  settings.movetime_ms = 60000;
  const auto started = std::chrono::steady_clock::now();
  engine::analysis_hooks hooks;
  hooks.interrupted = [&] {
    return std::chrono::steady_clock::now() - started > std::chrono::milliseconds(200);
  };
  engine::game_analysis a;
  ASSERT_TRUE(engine::analyse_game(settings, hooks, a));
  EXPECT_TRUE(a.interrupted);
  // The search stopped before the position after e4 was scored, so no move could be judged.
  EXPECT_TRUE(a.moves.empty());
}

TEST(Analysis, NoMoveNothingToJudge) {
  engine_test::setup(engine::start_fen);
  engine::game_analysis a;
  // A game with no moves gives false and reports 0 moves.
  EXPECT_FALSE(engine::analyse_game(engine::analysis_settings{}, {}, a));
  EXPECT_EQ(a.total_moves, 0);
}

TEST(Analysis, AnnotatedPgnReadsBackWithItsMoves) {
  set_up_game(planted);
  engine::analysis_settings settings;
  settings.program = "";
  settings.movetime_ms = 100;
  engine::game_analysis a;
  ASSERT_TRUE(engine::analyse_game(settings, {}, a));
  const std::vector<engine::pgn_move_note> notes = engine::analysis_notes(a);
  ASSERT_EQ(notes.size(), planted.size());
  const std::string text = engine::pgn_game_text(engine::pgn_header{}, notes);
  std::string one_line = text;
  // Line breaks become spaces, so the check below does not depend on where the PGN text wraps.
  std::replace(one_line.begin(), one_line.end(), '\n', ' ');
  // The blunder carries NAG 4, the mate-in-one score after it, and then a variation for Black's
  // move 3 holding the better move.
  EXPECT_NE(one_line.find("3... Nf6 $4 { [%eval #1] } (3... "), std::string::npos) << text;

  engine::pgn_file file;
  std::string why;
  ASSERT_TRUE(engine::pgn_read(text, &file, &why)) << why;
  ASSERT_EQ(file.games.size(), 1u);
  const engine::pgn_game& g = file.games[0];
  EXPECT_EQ(g.moves, (std::vector<std::string>{"e4", "e5", "Bc4", "Nc6", "Qh5", "Nf6"}));
  ASSERT_EQ(g.notes.size(), planted.size());
  for (size_t i = 0; i < g.notes.size(); ++i) {
    position_score s;
    ASSERT_TRUE(engine::parse_eval_comment(g.notes[i].comment, s)) << i << g.notes[i].comment;
    // A note's eval is the score after its move, hence scores[i + 1].
    EXPECT_EQ(s.mate, a.scores[i + 1].mate) << i;
    EXPECT_EQ(s.value, a.scores[i + 1].value) << i;
    const move_judgement j =
        g.notes[i].nags.empty() ? move_judgement::good : engine::nag_judgement(g.notes[i].nags[0]);
    EXPECT_EQ(j, a.moves[i].judgement) << i;
  }
  // The moves read back must replay as a legal game from the start.
  EXPECT_TRUE(engine::pgn_replay(g, nullptr));
}

}  // namespace
