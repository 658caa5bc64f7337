// The puzzle progress and the personal list in the user's data folder:
// written and read back, a corrupt progress file renamed aside, puzzles
// added to the personal list numbered, marked and kept once, a bad one
// refused.
#include "game/puzzle_progress.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/position.h"

namespace {

namespace fs = std::filesystem;

// Reads the whole file in binary mode, so the renamed copy and the puzzle list can be compared
// byte for byte with what was written.
std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class PuzzleProgress : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the trailing XXXXXX in place, so name then holds the created folder, which
    // becomes XDG_DATA_HOME for this test alone.
    char name[] = "/tmp/torvelin-progress-XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    home = name;
    ::setenv("XDG_DATA_HOME", name, 1);
    engine::make_keys();
  }
  // Clears the variable and deletes the whole temporary folder, so each test starts with no
  // progress or puzzle file.
  void TearDown() override {
    ::unsetenv("XDG_DATA_HOME");
    fs::remove_all(home);
  }
  fs::path home;
};

TEST_F(PuzzleProgress, IsWrittenInTheDataFolderAndReadBack) {
  // The data folder is XDG_DATA_HOME plus "torvelin".
  EXPECT_EQ(game::user_data_folder(), (home / "torvelin").string());
  game::puzzle_progress p;
  // With no file yet, loading reports fresh and leaves the default rating of 1500.
  EXPECT_EQ(game::load_progress(p, nullptr), game::progress_read::fresh);
  EXPECT_EQ(p.rating, 1500);
  p.rating = 1620;
  p.solved = 4;
  p.streak = 2;
  p.done = {"t0001", "p0001"};
  std::string error;
  ASSERT_TRUE(game::save_progress(p, &error)) << error;
  game::puzzle_progress again;
  EXPECT_EQ(game::load_progress(again, nullptr), game::progress_read::loaded);
  EXPECT_EQ(again.rating, 1620);
  EXPECT_EQ(again.solved, 4);
  EXPECT_EQ(again.streak, 2);
  EXPECT_EQ(again.done, p.done);
}

TEST_F(PuzzleProgress, ACorruptFileIsRenamedAsideAndAFreshOneBegun) {
  // Each text is a damaged file: empty, a key without a value, a non-number, an extra word, an
  // unknown key, and values this test expects to be refused.
  for (const char* text : {"", "rating\n", "rating 15x0\n", "rating 1500 extra\n", "colour blue\n",
                           "rating 50\n", "solved -1\n"}) {
    fs::create_directories(home / "torvelin");
    std::ofstream(home / "torvelin/puzzle_progress.txt") << text;
    game::puzzle_progress p;
    // Set beforehand so the check below shows that loading resets the rating to 1500 rather than
    // leaving it.
    p.rating = 9;
    std::string aside;
    EXPECT_EQ(game::load_progress(p, &aside), game::progress_read::renamed) << text;
    EXPECT_EQ(p.rating, 1500);
    EXPECT_EQ(aside, (home / "torvelin/puzzle_progress.txt.corrupt").string());
    EXPECT_EQ(read_all(aside), text);
    EXPECT_FALSE(fs::exists(home / "torvelin/puzzle_progress.txt"));
  }
}

TEST_F(PuzzleProgress, PersonalPuzzlesAreNumberedMarkedAndCheckedWhenAdded) {
  engine::puzzle p;
  p.fen = "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1";
  p.moves = {"a1a8"};
  p.themes = {"mate1"};
  p.rating = 1100;
  std::string error;
  bool added = false;
  // The return value reports success; added tells a new entry from a duplicate.
  ASSERT_TRUE(game::add_personal_puzzle(p, &error, &added)) << error;
  EXPECT_TRUE(added);
  // The same position and moves again: kept once.
  ASSERT_TRUE(game::add_personal_puzzle(p, &error, &added)) << error;
  EXPECT_FALSE(added);
  engine::puzzle other = p;
  other.fen = "6k1/5ppp/8/8/8/8/5PPP/1R4K1 w - - 0 1";
  other.moves = {"b1b8"};
  ASSERT_TRUE(game::add_personal_puzzle(other, &error, &added)) << error;
  EXPECT_TRUE(added);
  // A rook move from a1 to h8 is refused: false, added stays false and nothing is stored.
  engine::puzzle bad = p;
  bad.moves = {"a1h8"};
  EXPECT_FALSE(game::add_personal_puzzle(bad, &error, &added));
  EXPECT_FALSE(added);
  EXPECT_NE(error.find("not legal"), std::string::npos) << error;
  // Only the two accepted puzzles appear, numbered p0001 and p0002 in order, with "personal"
  // appended to their themes.
  EXPECT_EQ(read_all(game::personal_puzzles_path()),
            "p0001;6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1;a1a8;mate1 personal;1100\n"
            "p0002;6k1/5ppp/8/8/8/8/5PPP/1R4K1 w - - 0 1;b1b8;mate1 personal;1100\n");
}

}  // namespace
