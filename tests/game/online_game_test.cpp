// The words of online play that stand apart from a server: time controls as
// challenges are announced, and the reasons a game of lichess ends.
#include "game/online_game.h"

#include <gtest/gtest.h>

#include <string>

#include "game/messages.h"

namespace {

TEST(OnlineWords, TimeControlsAsAnnounced) {
  struct row {
    int limit_s, increment_s;
    bool rated;
    const char* words;
  };
  const row rows[] = {
      {600, 5, false, "10 mais 5, casual"},
      {1800, 0, true, "30 mais 0, valendo rating"},
      {45, 1, false, "45 segundos mais 1, casual"},
      {-1, 0, false, "sem rel\xF3gio, casual"},
  };
  for (const row& r : rows)
    EXPECT_EQ(game::time_control_words(r.limit_s, r.increment_s, r.rated), r.words) << r.words;
}

TEST(OnlineWords, EveryEndHasItsReasonInTheCatalogue) {
  struct row {
    const char* status;
    const char* key;
  };
  const row rows[] = {
      {"mate", "XDONMATE"},       {"resign", "XDONABAN"},  {"outoftime", "XDONTEMP"},
      {"timeout", "XDONSAIT"},    {"draw", "XDONEMPT"},    {"stalemate", "XDONAFOG"},
      {"aborted", "XDONABOR"},    {"noStart", "XDONABOR"}, {"cheat", "XDONTRAP"},
      {"variantEnd", "XDONOUTR"}, {"", "XDONOUTR"}};
  for (const row& r : rows) {
    EXPECT_STREQ(game::end_reason_key(r.status), r.key) << r.status;
    // The key has its own text: it is in the catalogue.
    EXPECT_NE(game::message_text(r.key), r.key) << r.key;
  }
}

}  // namespace
