// The client of an outside UCI program: its "info" lines read, the real
// stockfish asked for its best lines, and programs that are missing, silent,
// crash or name no move each reported as such, within their deadlines.
#include "engine/uci_client.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// Each case pairs a line with whether it is accepted and, if so, the fields expected; the cases
// show that a missing multipv counts as 1 and that a pv may be empty, while "info string" text, a
// line with no score, a score that is no number, multipv 0, a bestmove line and a wdl-only score
// are all refused.
TEST(UciClient, ReadsInfoLines) {
  struct info_case {
    const char* line;
    bool ok;
    int multipv, depth;
    bool mate;
    int value;
    bool bound;
    std::vector<std::string> pv;
  };
  const info_case cases[] = {
      {"info depth 12 seldepth 18 multipv 1 score cp 35 nodes 10 pv e2e4 e7e5",
       true,
       1,
       12,
       false,
       35,
       false,
       {"e2e4", "e7e5"}},
      {"info depth 9 multipv 2 score mate -3 pv h2h3", true, 2, 9, true, -3, false, {"h2h3"}},
      {"info depth 20 score cp 10 lowerbound pv d2d4", true, 1, 20, false, 10, true, {"d2d4"}},
      {"info depth 5 score cp 7", true, 1, 5, false, 7, false, {}},
      {"info string score cp 9 pv a2a3", false, 0, 0, false, 0, false, {}},
      {"info depth 3 currmove e2e4", false, 0, 0, false, 0, false, {}},
      {"info depth 3 score cp x pv e2e4", false, 0, 0, false, 0, false, {}},
      {"info depth 3 multipv 0 score cp 1 pv e2e4", false, 0, 0, false, 0, false, {}},
      {"bestmove e2e4", false, 0, 0, false, 0, false, {}},
      {"info score wdl 1 2 3", false, 0, 0, false, 0, false, {}},
  };
  for (const info_case& c : cases) {
    engine::uci_line line;
    // ASSERT stops the test at the first line whose acceptance differs, and refused lines skip the
    // field checks below.
    ASSERT_EQ(engine::parse_uci_info(c.line, line), c.ok) << c.line;
    if (!c.ok) continue;
    EXPECT_EQ(line.multipv, c.multipv) << c.line;
    EXPECT_EQ(line.depth, c.depth) << c.line;
    EXPECT_EQ(line.score.mate, c.mate) << c.line;
    EXPECT_EQ(line.score.value, c.value) << c.line;
    EXPECT_EQ(line.bound, c.bound) << c.line;
    EXPECT_EQ(line.pv, c.pv) << c.line;
  }
}

// A temporary folder holding fake programs (shell scripts).
struct script_folder {
  std::filesystem::path dir;
  script_folder() {
    char name[] = "/tmp/uci_client_XXXXXX";
    // mkdtemp writes the random letters over the X's in the array itself, which is why the name is
    // a writable char array and not a string literal.
    dir = ::mkdtemp(name);
  }
  // Removing the folder also removes every script made in it.
  ~script_folder() { std::filesystem::remove_all(dir); }
  std::string script(const std::string& name, const std::string& body) const {
    const std::string path = (dir / name).string();
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before chmod makes it runnable as a program.
    std::ofstream(path) << "#!/bin/sh\n" << body;
    ::chmod(path.c_str(), 0755);
    return path;
  }
};

// An unfinished shell case statement that answers uci with a name and uciok, isready with readyok,
// and quits on quit; each caller appends its own branches and then "esac; done".
constexpr const char* handshake =
    "while read -r line; do case \"$line\" in uci) echo 'id name Fake'; echo uciok;; "
    "isready) echo readyok;; quit) exit 0;; ";

// Needs a real stockfish on the path; MultiPV 2 asks it for two lines per search, checked below as
// two entries numbered 1 and 2.
TEST(UciClient, AsksStockfishForItsBestLines) {
  engine::uci_client client;
  ASSERT_TRUE(engine::uci_start(client, "stockfish", {{"MultiPV", "2"}}))
      << "stockfish is installed by tools/setup.sh: " << client.detail;
  EXPECT_NE(client.id_name.find("Stockfish"), std::string::npos) << client.id_name;
  ASSERT_TRUE(engine::uci_new_game(client));
  engine::uci_search_result result;
  // White mates at once with Ra8; any other move is far worse.
  ASSERT_TRUE(engine::uci_search(client, "position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1",
                                 "go depth 8", 20000, result))
      << client.detail;
  EXPECT_EQ(result.bestmove, "a1a8");
  ASSERT_EQ(result.lines.size(), 2u);
  EXPECT_EQ(result.lines[0].multipv, 1);
  EXPECT_EQ(result.lines[1].multipv, 2);
  EXPECT_TRUE(result.lines[0].score.mate);
  EXPECT_EQ(result.lines[0].score.value, 1);
  EXPECT_EQ(result.lines[0].pv.front(), "a1a8");
  // Only Ra8 mates at once, so the second line may be anything but mate in one.
  EXPECT_FALSE(result.lines[1].score.mate && result.lines[1].score.value == 1);
  engine::uci_stop(client);
  EXPECT_FALSE(engine::uci_running(client));
}

TEST(UciClient, InterruptStopsAnInfiniteSearchWithItsMove) {
  engine::uci_client client;
  ASSERT_TRUE(engine::uci_start(client, "stockfish")) << client.detail;
  engine::uci_search_result result;
  int asked = 0;
  // The callback is polled while the infinite search runs and says stop on its third call; the
  // 60-second deadline is far enough off that only the callback can end the search.
  ASSERT_TRUE(engine::uci_search(client, "position startpos", "go infinite", 60000, result, [&] {
    return ++asked >= 3;
  })) << client.detail;
  EXPECT_TRUE(result.interrupted);
  EXPECT_EQ(asked, 3);
  // Even when stopped, the program still answers with a four-letter move.
  EXPECT_EQ(result.bestmove.size(), 4u);
  engine::uci_stop(client);
}

// The start deadline is 500 ms and the search deadline 300 ms, so the script that sleeps 30
// seconds fails its handshake and the one ignoring go fails as silent, well before either would
// end on its own.
TEST(UciClient, ReportsEachKindOfFailure) {
  script_folder folder;
  struct failure_case {
    const char* what;
    std::string program;
    bool starts;
    engine::uci_failure failure;
  };
  const failure_case cases[] = {
      {"missing", "no-such-chess-program", false, engine::uci_failure::missing},
      {"missing path", (folder.dir / "absent").string(), false, engine::uci_failure::missing},
      {"no handshake", folder.script("mute.sh", "sleep 30\n"), false,
       engine::uci_failure::no_handshake},
      {"ends at once", folder.script("ends.sh", "exit 3\n"), false, engine::uci_failure::ended},
      {"silent", folder.script("silent.sh", std::string(handshake) + "esac; done\n"), true,
       engine::uci_failure::silent},
      {"crashes", folder.script("crash.sh", std::string(handshake) + "go*) exit 4;; esac; done\n"),
       true, engine::uci_failure::ended},
      {"no move",
       folder.script("none.sh",
                     std::string(handshake) + "go*) echo 'bestmove (none)';; esac; done\n"),
       true, engine::uci_failure::no_move},
  };
  for (const failure_case& c : cases) {
    engine::uci_client client;
    // No options are passed here; the last argument is the deadline for the handshake.
    const bool started = engine::uci_start(client, c.program, {}, 500);
    ASSERT_EQ(started, c.starts) << c.what << ": " << client.detail;
    if (started) {
      EXPECT_EQ(client.id_name, "Fake") << c.what;
      engine::uci_search_result result;
      EXPECT_FALSE(engine::uci_search(client, "position startpos", "go movetime 10", 300, result))
          << c.what;
    }
    // The failure kind and its detail text are kept on the client, whether start or search failed.
    EXPECT_EQ(client.failure, c.failure) << c.what << ": " << client.detail;
    EXPECT_FALSE(client.detail.empty()) << c.what;
    // Stopping is called even after a failed start, and the client must then report that it is not
    // running.
    engine::uci_stop(client);
    EXPECT_FALSE(engine::uci_running(client)) << c.what;
  }
}

}  // namespace
