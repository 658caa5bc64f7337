// PGN: the reader on the fixture files (several games, comments, nested
// variations, annotation glyphs, a FEN start, Windows line ends, Portuguese
// piece letters, Latin-1 and UTF-8 tags, a truncated file, an illegal move,
// an empty file), the replay (the state untouched on failure), the writer,
// and hostile input read or refused within the reader's bounds.
#include "engine/pgn.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/state.h"
#include "tests/support/engine_test_util.h"

namespace {

// Reads a fixture whole as bytes with no line-end translation; a file that cannot be opened gives
// an empty string.
std::string fixture(const std::string& name) {
  std::ifstream in(std::string(TORVELIN_SOURCE_DIR "/tests/engine/fixtures/pgn/") + name,
                   std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One fixture file and what reading it gives.
struct file_case {
  const char* file;                     // the fixture
  size_t games;                         // games found (0: the file is refused)
  std::vector<std::string> final_fens;  // FEN after each game's moves; "" when it cannot replay
};

TEST(PgnReader, FixtureFiles) {
  const std::vector<file_case> cases = {
      {"several.pgn",
       3,
       {"r1bqkb1r/1ppp1ppp/p1n2n2/4p3/B3P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 2 5",
        "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3",
        "r1bqkb1r/pppp1Qpp/2n2n2/4p3/2B1P3/8/PPPP1PPP/RNB1K1NR b KQkq - 0 4"}},
      {"fen_start.pgn", 1, {"8/8/R4p2/5k2/8/6K1/5P2/8 w - - 2 43"}},
      {"crlf_portuguese.pgn",
       1,
       {"r1bqkb1r/pppp1Qpp/2n2n2/4p3/2B1P3/8/PPPP1PPP/RNB1K1NR b KQkq - 0 4"}},
      {"latin1_names.pgn", 1, {"rnbqkbnr/ppp1pppp/8/3p4/3P4/8/PPP1PPPP/RNBQKBNR w KQkq d6 0 2"}},
      {"utf8_names.pgn", 1, {"rnbqkbnr/ppp1pppp/8/3p4/3P4/8/PPP1PPPP/RNBQKBNR w KQkq d6 0 2"}},
      {"truncated.pgn", 1, {""}},
      {"illegal_move.pgn", 1, {""}},
      {"empty.pgn", 0, {}},
  };
  for (const file_case& c : cases) {
    engine_test::start_engine();
    engine::pgn_file file;
    std::string error;
    const bool read = engine::pgn_read(fixture(c.file), &file, &error);
    // A file counts as read only when it yields at least one game; the truncated and illegal-move
    // files are read with one game each, which then cannot replay.
    ASSERT_EQ(read, c.games > 0) << c.file << ": " << error;
    ASSERT_EQ(file.games.size(), c.games) << c.file;
    for (size_t i = 0; i < c.games; ++i) {
      engine::pgn_stop stop;
      const bool replayed = engine::pgn_replay(file.games[i], &stop);
      EXPECT_EQ(replayed, !c.final_fens[i].empty())
          << c.file << " game " << i + 1 << ": " << stop.reason;
      if (replayed) {
        // pgn_current_fen takes the full-move number of the game's starting FEN, so a game set up
        // from a FEN keeps that FEN's numbering.
        const int first = engine::fen_move_number(engine::pgn_start_fen(file.games[i]));
        EXPECT_EQ(engine::pgn_current_fen(first), c.final_fens[i]) << c.file << " " << i + 1;
      }
    }
  }
}

TEST(PgnReader, TagsResultsAndComments) {
  engine::pgn_file file;
  std::string error;
  ASSERT_TRUE(engine::pgn_read(fixture("several.pgn"), &file, &error)) << error;
  const engine::pgn_game& first = file.games[0];
  EXPECT_EQ(first.line, 2);
  EXPECT_EQ(first.tags.size(), 7u);
  EXPECT_EQ(engine::pgn_tag_value(first, "White"), "Ana");
  EXPECT_EQ(engine::pgn_tag_value(first, "Date"), "2024.03.01");
  // A tag the game lacks gives an empty string.
  EXPECT_EQ(engine::pgn_tag_value(first, "Annotator"), "");
  EXPECT_EQ(first.result, "1/2-1/2");
  // Comments, variations, glyphs and move numbers are not moves.
  EXPECT_EQ(first.moves,
            (std::vector<std::string>{"e4", "e5", "Nf3", "Nc6", "Bb5", "a6", "Ba4", "Nf6"}));
  EXPECT_EQ(file.games[1].moves, (std::vector<std::string>{"f3", "e5", "g4", "Qh4#"}));
  EXPECT_EQ(file.games[2].result, "1-0");

  // Tag values keep their bytes as found: neither the Latin-1 byte nor the UTF-8 pair is
  // converted.
  ASSERT_TRUE(engine::pgn_read(fixture("latin1_names.pgn"), &file, &error));
  EXPECT_EQ(engine::pgn_tag_value(file.games[0], "White"), "Jo\xE3o");
  ASSERT_TRUE(engine::pgn_read(fixture("utf8_names.pgn"), &file, &error));
  EXPECT_EQ(engine::pgn_tag_value(file.games[0], "White"), "Jo\xC3\xA3o");

  // A UTF-8 byte-order mark at the start is skipped, so the first tag still reads.
  ASSERT_TRUE(engine::pgn_read("\xEF\xBB\xBF[White \"Jo\xC3\xA3o\"]\n1. e4 *\n", &file, &error));
  ASSERT_EQ(file.games.size(), 1u);
  EXPECT_EQ(engine::pgn_tag_value(file.games[0], "White"), "Jo\xC3\xA3o");

  ASSERT_TRUE(engine::pgn_read("[White \"a \\\"b\\\" \\\\ c\"]\n*\n", &file, &error));
  EXPECT_EQ(engine::pgn_tag_value(file.games[0], "White"), "a \"b\" \\ c");
}

// Texts that break the rules: the game is read with its error and line,
// and the next game is still found.
TEST(PgnReader, BrokenGamesAndTheGameAfter) {
  struct broken_case {
    std::string text;   // the broken game
    std::string error;  // the start of its error
    int line;           // the line of the error
  };
  const std::vector<broken_case> cases = {
      {"[Event \"x\"]\n1. e4 e5\n", "the game ends without a result", 4},
      {"[Event \"x\n", "the value of the tag Event is not closed", 1},
      {"[Event x]\n*\n", "the tag Event has no value in quotes", 1},
      {"1. e4 ) e5 *\n", "')' without '('", 1},
      {"1. e4 (e5 2. Nf3\n", "a variation is not closed", 3},
      {"1. e4 -- e5 *\n", "a null move", 1},
      {"1. e4 e5 2. Zz9 *\n", "unreadable text 'Zz9'", 1},
      {"1. e4 $x *\n", "'$' without a number", 1},
  };
  for (const broken_case& c : cases) {
    engine::pgn_file file;
    std::string error;
    // A good game follows each broken text, so the reader must recover at the next tag.
    ASSERT_TRUE(engine::pgn_read(c.text + "\n[Event \"next\"]\n1. d4 *\n", &file, &error))
        << c.text << error;
    ASSERT_EQ(file.games.size(), 2u) << c.text;
    // rfind with position 0 checks that the error begins with the expected text.
    EXPECT_EQ(file.games[0].error.rfind(c.error, 0), 0u) << c.text << ": " << file.games[0].error;
    // The missing result and the open variation are reported on the line where the next tag begins
    // (4 and 3), since the blank line after them does not end the game.
    EXPECT_EQ(file.games[0].error_line, c.line) << c.text;
    EXPECT_EQ(file.games[1].error, "") << c.text;
    EXPECT_EQ(file.games[1].moves, std::vector<std::string>{"d4"}) << c.text;
  }
  // A comment may span lines, so one left open takes the rest of the file.
  engine::pgn_file file;
  std::string error;
  ASSERT_TRUE(
      engine::pgn_read("1. e4 {never closed\n\n[Event \"next\"]\n1. d4 *\n", &file, &error));
  ASSERT_EQ(file.games.size(), 1u);
  EXPECT_EQ(file.games[0].error, "the file ends inside a comment");
  // The error line is where the comment opened, not where the file ended.
  EXPECT_EQ(file.games[0].error_line, 1);
}

TEST(PgnReplay, StopsWhereTheMoveIsRefusedAndKeepsTheGame) {
  engine_test::start_engine();
  engine_test::play_all({"d2d4", "g8f6"});
  // The whole engine state is copied so that memcmp can show a failed replay left every byte as it
  // was.
  const auto before = std::make_unique<engine::engine_state>(engine::state());

  engine::pgn_file file;
  std::string error;
  ASSERT_TRUE(engine::pgn_read(fixture("illegal_move.pgn"), &file, &error));
  engine::pgn_stop stop;
  ASSERT_FALSE(engine::pgn_replay(file.games[0], &stop));
  // Ke3 is the fourth half-move, white's third, hence ply 4 and move number 3.
  EXPECT_EQ(stop.ply, 4);
  EXPECT_EQ(stop.move_number, 3);
  EXPECT_FALSE(stop.black);
  EXPECT_EQ(engine::pgn_stop_text(stop), "3. Ke3");
  EXPECT_EQ(std::memcmp(before.get(), &engine::state(), sizeof(engine::engine_state)), 0);

  // An ambiguous move, and one by black after a FEN start.
  ASSERT_TRUE(engine::pgn_read("[FEN \"4k3/8/8/8/8/8/8/1N2KN2 w - - 0 7\"]\n7. Nd2 Kd7 8. Nf3 *\n",
                               &file, &error));
  // Knights on b1 and f1 both reach d2, so Nd2 names no single move and replay stops there.
  ASSERT_FALSE(engine::pgn_replay(file.games[0], &stop));
  EXPECT_EQ(engine::pgn_stop_text(stop), "7. Nd2");
  ASSERT_TRUE(
      engine::pgn_read("[FEN \"4k3/8/8/8/8/8/8/4K3 b - - 0 30\"]\n30... Kf8 31. Ke2 "
                       "Qa1 *\n",
                       &file, &error));
  // Black has no queen, so Qa1 is refused; a black move is written with "31...".
  ASSERT_FALSE(engine::pgn_replay(file.games[0], &stop));
  EXPECT_EQ(engine::pgn_stop_text(stop), "31... Qa1");
  // Neither failed replay changed the state set before them.
  EXPECT_EQ(std::memcmp(before.get(), &engine::state(), sizeof(engine::engine_state)), 0);
}

TEST(PgnWriter, SevenTagsMovesAndResult) {
  engine_test::start_engine();
  engine_test::play_all({"f2f3", "e7e5", "g2g4", "d8h4"});
  engine::pgn_header header;
  header.date = "2026.12.16";
  header.white = "Jogador";
  header.black = "Torvelin";
  const auto before = std::make_unique<engine::engine_state>(engine::state());
  // With only date and players set, the writer fills in Event, Site and Round itself, and the
  // result 0-1 follows from the mate on the board.
  EXPECT_EQ(engine::pgn_game_text(header),
            "[Event \"Torvelin\"]\n[Site \"?\"]\n[Date \"2026.12.16\"]\n[Round \"-\"]\n"
            "[White \"Jogador\"]\n[Black \"Torvelin\"]\n[Result \"0-1\"]\n\n"
            "1. f3 e5 2. g4 Qh4# 0-1\n\n");
  // Writing the text leaves the state unchanged.
  EXPECT_EQ(std::memcmp(before.get(), &engine::state(), sizeof(engine::engine_state)), 0);
}

TEST(PgnWriter, FenStartKeepsItsMoveNumberAndReadsBack) {
  engine_test::setup("4k3/8/8/8/8/8/4P3/4K2R b K - 5 30");
  engine_test::play_all({"e8d7", "e1g1", "d7e6"});
  engine::pgn_header header;
  // When numbered_start equals the game's starting FEN, the writer adds SetUp and FEN tags and
  // numbers from 30, opening with "30..." because black moves first.
  header.numbered_start = "4k3/8/8/8/8/8/4P3/4K2R b K - 5 30";
  const std::string text = engine::pgn_game_text(header);
  EXPECT_NE(text.find("[SetUp \"1\"]\n[FEN \"4k3/8/8/8/8/8/4P3/4K2R b K - 5 30\"]\n\n"
                      "30... Kd7 31. O-O Ke6 *\n"),
            std::string::npos)
      << text;
  const std::string final_fen = engine::pgn_current_fen(30);
  // The half-move clock goes from 5 to 8 after three moves with no pawn move or capture, and the
  // move number from 30 to 32 after black's 30th, white's 31st and black's 31st.
  EXPECT_EQ(final_fen, "8/8/4k3/8/8/8/4P3/5RK1 w - - 8 32");

  // Without a matching numbered start, the record counts from 1.
  header.numbered_start = "8/8/8/8/8/8/8/K6k w - - 0 50";
  // A non-matching start writes the FEN with move number 1 (ending "5 1") and numbers the moves
  // from 1.
  EXPECT_NE(engine::pgn_game_text(header).find("5 1\"]\n\n1... Kd7 2. O-O Ke6 *"),
            std::string::npos);

  engine::pgn_file file;
  std::string error;
  ASSERT_TRUE(engine::pgn_read(text, &file, &error));
  engine_test::start_engine();
  // A null stop pointer is allowed; replay from the FEN tag reaches the same final position.
  ASSERT_TRUE(engine::pgn_replay(file.games[0], nullptr));
  EXPECT_EQ(engine::pgn_current_fen(30), final_fen);
}

// Hostile input: each is read or refused, never a crash, within the
// reader's bounds (no time is asserted).
TEST(PgnReader, HostileInput) {
  engine::pgn_file file;
  std::string error;

  // A fixed seed gives the same random input on every run.
  std::mt19937 random(16);
  std::string bytes(1 << 20, '\0');
  for (char& b : bytes) b = static_cast<char>(random() & 0xff);
  // A megabyte of random bytes is refused as a whole with "not text", not read game by game.
  EXPECT_FALSE(engine::pgn_read(bytes, &file, &error));
  EXPECT_EQ(error, "the file is not text");
  std::string printable(1 << 20, ' ');
  for (char& b : printable) b = static_cast<char>(0x20 + random() % 95);
  // Random printable text may or may not be accepted; if it is, no game may exceed 400 half-moves.
  if (engine::pgn_read(printable, &file, &error)) {
    for (const engine::pgn_game& g : file.games) EXPECT_LE(g.moves.size(), 400u);
  }

  // 50 MB: one comment; a game of repeated moves past the record; copies
  // of a short game past the game count.
  std::string big = "{" + std::string(size_t{50} << 20, 'a') + "} 1. e4 *\n";
  ASSERT_TRUE(engine::pgn_read(big, &file, &error)) << error;
  EXPECT_EQ(file.games.size(), 1u);
  EXPECT_EQ(file.games[0].moves, std::vector<std::string>{"e4"});
  big.clear();
  // 120 repeats of four moves make 480 half-moves, past the 400 the reader allows.
  for (int i = 0; i < 120; ++i) big += "Nf3 Nf6 Ng1 Ng8 ";
  ASSERT_TRUE(engine::pgn_read(big + "*\n", &file, &error));
  EXPECT_EQ(file.games[0].error.rfind("a game longer than 400 half-moves", 0), 0u);
  big.clear();
  while (big.size() < (size_t{50} << 20)) big += "1. e4 e5 *\n";
  EXPECT_FALSE(engine::pgn_read(big, &file, &error));
  EXPECT_EQ(error, "the file holds too many games");
  // One byte over pgn_max_file_bytes is refused with its own error.
  big.assign(engine::pgn_max_file_bytes + 1, ' ');
  EXPECT_FALSE(engine::pgn_read(big, &file, &error));
  EXPECT_EQ(error, "the file is too large");
  // Frees the large buffer before the next cases.
  big.clear();
  big.shrink_to_fit();

  // A tag value of 1 MB.
  ASSERT_TRUE(engine::pgn_read(
      "[White \"" + std::string(1 << 20, 'x') + "\"]\n1. e4 *\n\n[White \"b\"]\n1. d4 *\n", &file,
      &error));
  ASSERT_EQ(file.games.size(), 2u);
  // The over-long value is an error of the first game only; the second game is still read.
  EXPECT_EQ(file.games[0].error.rfind("the value of the tag White is longer", 0), 0u);
  EXPECT_EQ(file.games[1].moves, std::vector<std::string>{"d4"});

  // 10,000 nested variations, closed and not closed.
  const std::string open(10000, '(');
  const std::string close(10000, ')');
  // Ten thousand nested variations are skipped whole, leaving only the main line.
  ASSERT_TRUE(engine::pgn_read("1. e4 " + open + "1... d5" + close + " e5 *\n", &file, &error));
  EXPECT_EQ(file.games[0].moves, (std::vector<std::string>{"e4", "e5"}));
  // The same nesting, never closed and with no result, reaches the end of the file inside a
  // variation.
  ASSERT_TRUE(engine::pgn_read("1. e4 " + open + "1... d5", &file, &error));
  EXPECT_EQ(file.games[0].error, "the file ends inside a variation");

  EXPECT_FALSE(engine::pgn_read("", &file, &error));
  EXPECT_EQ(error, "the file holds no game");
  // Whitespace and a line beginning with % hold no game, so the file is refused.
  EXPECT_FALSE(engine::pgn_read("  \r\n% only an escape line\n", &file, &error));
}

}  // namespace
