// What a played move says after the piece's word: a table of moves on set
// positions and the catalogue keys that follow, en passant named as such.
#include "game/move_announcer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/state.h"
#include "game/messages.h"
#include "tests/support/engine_test_util.h"

namespace {

struct extras_case {
  const char* fen;
  const char* move;
  std::vector<std::string> keys;  // what follows the piece's word
  const char* words;              // the keys' texts joined
};

TEST(MoveAnnouncer, ExtrasOfAPlayedMove) {
  const extras_case cases[] = {
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1",
       "e5d6",
       {"XDTOMA", "XDPEAO", "XDENPASS"},
       "Toma Pe\xE3o en passant"},
      {"4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1",
       "e4d3",
       {"XDTOMA", "XDPEAO", "XDENPASS"},
       "Toma Pe\xE3o en passant"},
      {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", {"XDTOMA", "XDPEAO"}, "Toma Pe\xE3o"},
      {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", {"XDROQPEQ"}, "roque pequeno"},
      {"3rk3/2P5/8/8/8/8/8/4K3 w - - 0 1",
       "c7d8d",
       {"XDTOMA", "XDTORRE", "XDPROMOV", "XDDAMA"},
       "Toma Torrepromove a Dama"},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "e1e2", {}, ""},
  };
  for (const extras_case& c : cases) {
    engine_test::setup(c.fen);
    ASSERT_TRUE(engine_test::play(c.move)) << c.move;
    const engine::engine_state& st = engine::state();
    const std::vector<const char*> keys = game::move_extra_keys(st.game_record[st.game_ply - 1]);
    std::vector<std::string> got(keys.begin(), keys.end());
    EXPECT_EQ(got, c.keys) << c.move;
    std::string words;
    for (const std::string& k : got) words += game::message_text(k);
    EXPECT_EQ(words, c.words) << c.move;
  }
}

}  // namespace
