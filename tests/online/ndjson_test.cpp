// The lines of the lichess streams: cutting bytes into lines and reading each
// line into an event.
#include "online/ndjson.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The chunks break a line inside a key and inside a value. The splitter keeps each unfinished tail
// in pending until the next call, so the pieces join up. The CR before the LF is dropped, and the
// two empty lines yield nothing.
TEST(LineSplitter, CutsLinesWhereverTheBytesBreak) {
  online::line_splitter s;
  std::vector<std::string> lines;
  for (const char* chunk : {"{\"a\":1}\n{\"b\"", ":2}\r\n\n\n", "{\"c\":3", "}\n"}) {
    for (std::string& l : online::split_lines(s, chunk)) lines.push_back(l);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"{\"a\":1}", "{\"b\":2}", "{\"c\":3}"}));
  // The last chunk ends with a newline, so nothing is left waiting to join later input.
  EXPECT_TRUE(s.pending.empty());
}

// A run longer than max_line_bytes with no newline yields no line, and pending stays within the
// limit. The "yyy" that finally ends that run is thrown away with it, so output resumes at the
// next whole line.
TEST(LineSplitter, DropsAnOverlongLineWholeAndGoesOn) {
  online::line_splitter s;
  const std::string big(online::max_line_bytes + 10, 'x');
  EXPECT_TRUE(online::split_lines(s, big).empty());
  EXPECT_LE(s.pending.size(), online::max_line_bytes);
  const auto lines = online::split_lines(s, "yyy\n{\"ok\":1}\n");
  EXPECT_EQ(lines, std::vector<std::string>{"{\"ok\":1}"});
}

// These lines come from the account-wide stream: game starts and challenge changes.
TEST(ParseEvent, ReadsTheEventStreamsLines) {
  online::board_event e;
  ASSERT_TRUE(online::parse_event(
      R"({"type":"gameStart","game":{"gameId":"abc123","color":"black","rated":true,)"
      R"("opponent":{"username":"fulano","rating":1500},"isMyTurn":false}})",
      e));
  EXPECT_EQ(e.kind, online::event_kind::game_start);
  EXPECT_EQ(e.game_id, "abc123");
  EXPECT_EQ(e.color, "black");
  EXPECT_EQ(e.opponent, "fulano");
  EXPECT_TRUE(e.rated);

  // The same e is reused here; an opponent given only as an ai number sets opponent_ai_level.
  ASSERT_TRUE(online::parse_event(
      R"({"type":"gameStart","game":{"gameId":"ai1","color":"white","opponent":{"ai":5}}})", e));
  EXPECT_EQ(e.opponent_ai_level, 5);

  ASSERT_TRUE(online::parse_event(
      R"({"type":"challenge","challenge":{"id":"ch1","challenger":{"id":"fulano","name":"Fulano"},)"
      R"("destUser":{"id":"eu","name":"Eu"},"rated":false,)"
      R"("timeControl":{"type":"clock","limit":600,"increment":5}}})",
      e));
  EXPECT_EQ(e.kind, online::event_kind::challenge);
  EXPECT_EQ(e.challenge_id, "ch1");
  // challenger takes the name field, not the id ("Fulano", not "fulano").
  EXPECT_EQ(e.challenger, "Fulano");
  EXPECT_EQ(e.dest_user, "Eu");
  EXPECT_EQ(e.clock_limit_s, 600);
  EXPECT_EQ(e.clock_increment_s, 5);

  // challengeDeclined maps to challenge_gone. clock_limit_s reads -1 for an unlimited clock, even
  // though the previous line left 600 in this same e.
  ASSERT_TRUE(online::parse_event(
      R"({"type":"challengeDeclined","challenge":{"id":"ch1","timeControl":{"type":"unlimited"}}})",
      e));
  EXPECT_EQ(e.kind, online::event_kind::challenge_gone);
  EXPECT_EQ(e.clock_limit_s, -1);
}

// A gameFull line nests its current position under "state", while a gameState line carries the
// same fields at the top level.
TEST(ParseEvent, ReadsTheGameStreamsLines) {
  online::board_event e;
  ASSERT_TRUE(online::parse_event(
      R"({"type":"gameFull","id":"g1","rated":false,"clock":{"initial":600000,"increment":0},)"
      R"("white":{"id":"eu","name":"Eu"},"black":{"aiLevel":3},"initialFen":"startpos",)"
      R"("state":{"type":"gameState","moves":"e2e4 e7e5","wtime":599000,"btime":600000,)"
      R"("winc":0,"binc":0,"status":"started"}})",
      e));
  EXPECT_EQ(e.kind, online::event_kind::game_full);
  EXPECT_EQ(e.game_id, "g1");
  EXPECT_EQ(e.white_name, "Eu");
  // A side given only by aiLevel gets "IA " followed by the level as its name.
  EXPECT_EQ(e.black_name, "IA 3");
  EXPECT_EQ(e.initial_fen, "startpos");
  EXPECT_EQ(e.moves, "e2e4 e7e5");
  // Clock times stay in milliseconds, copied as given.
  EXPECT_EQ(e.white_ms, 599000);
  EXPECT_EQ(e.status, "started");

  ASSERT_TRUE(online::parse_event(
      R"({"type":"gameState","moves":"e2e4","wtime":1,"btime":2,"status":"resign",)"
      R"("winner":"black","bdraw":true})",
      e));
  EXPECT_EQ(e.kind, online::event_kind::game_state);
  EXPECT_EQ(e.winner, "black");
  // bdraw sets black_offers_draw, and a missing wdraw reads as false.
  EXPECT_TRUE(e.black_offers_draw);
  EXPECT_FALSE(e.white_offers_draw);

  ASSERT_TRUE(online::parse_event(
      R"({"type":"chatLine","username":"fulano","text":"boa sorte","room":"player"})", e));
  EXPECT_EQ(e.kind, online::event_kind::chat_line);
  EXPECT_EQ(e.chat_text, "boa sorte");

  ASSERT_TRUE(
      online::parse_event(R"({"type":"opponentGone","gone":true,"claimWinInSeconds":0})", e));
  EXPECT_EQ(e.kind, online::event_kind::opponent_gone);
  EXPECT_TRUE(e.gone);
  EXPECT_EQ(e.claim_win_in_s, 0);
}

// Lines that are no event leave the event as it was; fields of the wrong
// kind read as empty.
TEST(ParseEvent, RefusesWhatIsNoEvent) {
  // The refused lines are: empty text, non-JSON, an array, a numeric type, an object with no type,
  // a truncated object and a JSON null.
  const char* refused[] = {
      "",    "not json", "[1,2]", "{\"type\":3}", "{\"moves\":\"e2e4\"}", "{\"type\":\"gameState\"",
      "null"};
  for (const char* line : refused) {
    online::board_event e;
    e.game_id = "kept";
    EXPECT_FALSE(online::parse_event(line, e)) << line;
    EXPECT_EQ(e.game_id, "kept") << line;
  }
  online::board_event e;
  // A well-formed gameState with wrongly typed fields is still accepted. Those fields read as an
  // empty string, or as -1 for a time.
  ASSERT_TRUE(online::parse_event(R"({"type":"gameState","moves":7,"wtime":"x","winner":[]})", e));
  EXPECT_EQ(e.moves, "");
  EXPECT_EQ(e.white_ms, -1);
  EXPECT_EQ(e.winner, "");
  // An unknown type is still accepted, as kind other, so new kinds of lines do not count as
  // failures.
  ASSERT_TRUE(online::parse_event(R"({"type":"somethingNew"})", e));
  EXPECT_EQ(e.kind, online::event_kind::other);
}

// Leading and repeated blanks produce no empty words.
TEST(MoveWords, SplitsOnBlanks) {
  EXPECT_EQ(online::move_words(" e2e4  e7e5 g1f3"),
            (std::vector<std::string>{"e2e4", "e7e5", "g1f3"}));
  EXPECT_TRUE(online::move_words("").empty());
}

}  // namespace
