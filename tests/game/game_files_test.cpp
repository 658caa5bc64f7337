// Game files: the saved game (round trip, refusal of bad files with the
// live state untouched, saves that fail without harming an earlier file),
// the study file against a golden file, and the debug log.
#include "game/game_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/book.h"
#include "engine/notation.h"
#include "engine/position.h"
#include "engine/saved_image.h"
#include "engine/state.h"
#include "tests/game/speech_recorder.h"
#include "tests/support/engine_test_util.h"

namespace fs = std::filesystem;
using engine_test::play_all;
using engine_test::start_engine;
using game::file_result;

namespace {

using bytes = std::vector<uint8_t>;

const char* const book_path = TORVELIN_SOURCE_DIR "/tests/engine/fixtures/book.txt";
const char* const golden_path = TORVELIN_SOURCE_DIR "/tests/game/fixtures/fools_mate.xad";

// Serializes the whole live engine state into a buffer of exactly state_image_size bytes. A saved
// game holds these same bytes, so comparing two images compares whole states.
bytes live_image() {
  bytes b(engine::state_image_size);
  engine::save_state_image(b.data());
  return b;
}

// Reads the whole file as raw bytes. A missing or unopenable file gives an empty vector rather
// than an error, because the stream reads nothing.
bytes read_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Truncates any earlier contents. The tests use it to plant bad images, stale temporary files and
// a prior debug log.
void write_bytes(const fs::path& p, const bytes& b) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Writes v little-endian, lowest byte first, at offset at. Going through uint32_t turns -1 into FF
// FF FF FF without shifting a signed value; 9 becomes 09 00 00 00. There is no bounds check, so at
// + 3 must lie inside b.
void put32(bytes& b, size_t at, int32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

// The names in a folder.
std::set<std::string> listing(const fs::path& dir) {
  std::set<std::string> names;
  // Lists only the folder's own entries, not subfolders. Tests compare the whole set to prove a
  // save left no temporary file behind.
  for (const fs::directory_entry& d : fs::directory_iterator(dir)) {
    names.insert(d.path().filename().string());
  }
  return names;
}

// Each test gets a fresh scratch folder from mkdtemp and a freshly started engine. Files are named
// inside that folder through path().
class GameFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp rewrites the XXXXXX in place, so the template must be a writable array, not a string
    // literal.
    char name[] = "/tmp/torvelin-files-test-XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    dir_ = name;
    start_engine();
  }
  void TearDown() override {
    // Closed after every test, whether or not it opened a book, so a book opened in one test
    // cannot carry into the next.
    engine::close_book();
    std::error_code ec;
    // Gives the owner full rights before removing, so a folder left without them could still be
    // emptied. The error_code overloads keep a failed cleanup from throwing.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }
  // Appending an empty name yields the folder itself with a trailing separator, which
  // FailedSaveLeavesEarlierFileWhole uses as an invalid save name.
  std::string path(const char* name) const { return (dir_ / name).string(); }

  fs::path dir_;
};

TEST_F(GameFiles, SavedGameIsTheStateImage) {
  play_all({"e2e4", "c7c5", "g1f3"});
  const bytes before = live_image();
  engine_test::snapshot untouched;
  ASSERT_EQ(game::save_game_file(path("a.svx")), file_result::ok);
  EXPECT_EQ(read_bytes(path("a.svx")), before);
  // The literal pins the saved-game size. Any change to the state image's size fails here before
  // it can reach players' files.
  EXPECT_EQ(fs::file_size(path("a.svx")), 43232u);
  EXPECT_TRUE(untouched.same());
  // Only a.svx remains, so the save leaves no temporary file behind.
  EXPECT_EQ(listing(dir_), std::set<std::string>{"a.svx"});
}

TEST_F(GameFiles, RoundTripKeepsGameAndSettings) {
  // Two knight round trips bring back the start position after four plies. The repetition checks
  // below rely on these moves.
  play_all({"g1f3", "g8f6", "f3g1", "f6g8"});  // the start position again
  engine::engine_state& e = engine::state();
  e.computer_side = engine::black;
  e.time_limit_ms = 120000;
  e.depth_limit = 7;
  // The first byte holds the length, 4, of the text copied after it.
  e.last_reply_text[0] = 4;
  std::memcpy(e.last_reply_text + 1, "f6g8", 4);
  // A fractional value shows the date-time comes back exactly, not rounded.
  e.game_started_at = 46000.25;
  const bytes saved = live_image();
  ASSERT_EQ(game::save_game_file(path("rep.svx")), file_result::ok);

  // A different game with other settings.
  engine_test::new_game();
  // Every setting is changed again here, so each check after the load proves that value was
  // overwritten from the file.
  play_all({"e2e4", "e7e5"});
  e.computer_side = engine::empty;
  e.time_limit_ms = 1000;
  e.depth_limit = 3;
  e.last_reply_text[0] = 0;
  e.game_started_at = 1.0;

  std::string reason;
  ASSERT_EQ(game::load_game_file(path("rep.svx"), &reason), file_result::ok) << reason;
  EXPECT_EQ(live_image(), saved);
  EXPECT_EQ(e.game_ply, 4);
  EXPECT_EQ(e.computer_side, engine::black);
  EXPECT_EQ(e.time_limit_ms, 120000);
  EXPECT_EQ(e.depth_limit, 7);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(e.last_reply_text + 1), 4), "f6g8");
  EXPECT_EQ(e.game_started_at, 46000.25);

  // Repetition counts the moves made before the save.
  EXPECT_EQ(engine::count_repeats(), 1);
  // Each further knight round trip adds one repetition: 1 right after the load, 2 after one cycle,
  // 3 after another. The load therefore restores the moves played before the save.
  play_all({"g1f3", "g8f6", "f3g1", "f6g8"});
  EXPECT_EQ(engine::count_repeats(), 2);
  play_all({"g1f3", "g8f6", "f3g1", "f6g8"});
  EXPECT_EQ(engine::count_repeats(), 3);

  // Undo reaches back into the moves of the saved game.
  for (int i = 0; i < 9; ++i) engine::undo_move();
  // 12 plies minus 9 undos leaves 3: g1f3 g8f6 f3g1. The white knight is back on g1 and the black
  // one still on f6.
  EXPECT_EQ(e.game_ply, 3);
  // Squares count from a8 = 0, so g1 is 7 * 8 + 6 = 62 and f6 is 2 * 8 + 5 = 21.
  EXPECT_EQ(e.board_piece[62], engine::knight);  // the knight is back on g1
  EXPECT_EQ(e.board_piece[21], engine::knight);  // and the black one still on f6
}

TEST_F(GameFiles, BookContinuesTheLoadedGame) {
  // TearDown closes the book whatever this test's outcome.
  ASSERT_TRUE(engine::open_book(book_path));
  play_all({"e2e4"});
  ASSERT_EQ(game::save_game_file(path("book.svx")), file_result::ok);
  engine_test::new_game();
  play_all({"d2d4"});
  ASSERT_EQ(game::load_game_file(path("book.svx"), nullptr), file_result::ok);
  const std::set<std::string> after_e4{"e7e5", "c7c5", "e7e6"};
  // Twenty picks give the book several chances to vary its choice. Every pick must answer the
  // loaded 1. e4, never the d4 that was live before the load.
  for (int i = 0; i < 20; ++i) {
    const int32_t m = engine::choose_book_move();
    ASSERT_NE(m, -1);
    EXPECT_EQ(after_e4.count(engine::move_text(m)), 1u) << engine::move_text(m);
  }
}

TEST_F(GameFiles, BadFilesAreRefusedAndChangeNothing) {
  play_all({"e2e4", "e7e5", "g1f3", "b8c6"});
  // The image to corrupt comes from a four-move game. The live game is then changed, so any
  // partial load would show in the comparisons.
  const bytes good = live_image();
  // The live game differs from the one in the files.
  engine_test::new_game();
  play_all({"d2d4"});
  const bytes live = live_image();
  engine_test::snapshot untouched;

  struct bad_file {
    const char* what;
    std::function<bytes()> contents;
    file_result expected;
  };
  // Builds a case that copies the good image with one 32-bit value overwritten. It captures good
  // by reference, which stays valid while cases is used in this test.
  const auto corrupt = [&good](size_t at, int32_t v) {
    return [&good, at, v] {
      bytes b = good;
      put32(b, at, v);
      return b;
    };
  };
  // Offsets follow the image layout these cases use: two 64-entry arrays of 4-byte values start at
  // 4 and 260. So 4 * 60 reaches square 60, which is e1 when a8 is 0.
  const bad_file cases[] = {
      {"empty", [] { return bytes(); }, file_result::wrong_size},
      {"short by one byte", [&] { return bytes(good.begin(), good.end() - 1); },
       file_result::wrong_size},
      {"one byte too long",
       [&] {
         bytes b = good;
         b.push_back(0);
         return b;
       },
       file_result::wrong_size},
      {"a study file", [] { return read_bytes(golden_path); }, file_result::wrong_size},
      {"a foreign file of the right size",
       [] {
         // A file of the right size filled with text passes the size check, so only the content
         // checks can refuse it.
         bytes b(engine::state_image_size);
         for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>("Lorem ipsum "[i % 12]);
         return b;
       },
       file_result::not_saved_game},
      {"all zeros", [] { return bytes(engine::state_image_size, 0); }, file_result::not_saved_game},
      {"piece code out of range", corrupt(260 + 4 * 60, 9), file_result::not_saved_game},
      {"colour code out of range", corrupt(4 + 4 * 0, -1), file_result::not_saved_game},
      {"white king removed",
       [&] {
         bytes b = good;
         // Both the colour and the piece of e1 are cleared, so the image stays self-consistent.
         // Only the check for a missing king can catch it.
         put32(b, 4 + 4 * 60, engine::empty);
         put32(b, 260 + 4 * 60, engine::empty);
         return b;
       },
       file_result::not_saved_game},
      {"side to move out of range", corrupt(516, 2), file_result::not_saved_game},
      {"move count beyond the record", corrupt(544, 401), file_result::not_saved_game},
      {"candidate list beyond the stack", corrupt(9536 + 4, 5000), file_result::not_saved_game},
      {"candidate list not the position's", corrupt(576, engine::make_move(0, 63, 0, 0)),
       file_result::not_saved_game},
      {"recorded move that was not played", corrupt(26048, engine::make_move(52, 36, 0, 16)),
       file_result::not_saved_game},
      {"search ply not zero", corrupt(540, 3), file_result::not_saved_game},
      {"date-time not a number",
       [&] {
         bytes b = good;
         // Overwrites ten bytes at offset 564 so that the stored date-time reads back as not a
         // number.
         const uint8_t nan[10] = {0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x7F};
         std::memcpy(b.data() + 564, nan, 10);
         return b;
       },
       file_result::not_saved_game},
  };
  // Each bad file must be refused with its expected result and a non-empty reason. The live image
  // and the snapshot must both stay exactly as before.
  for (const bad_file& c : cases) {
    write_bytes(path("bad.svx"), c.contents());
    std::string reason;
    EXPECT_EQ(game::load_game_file(path("bad.svx"), &reason), c.expected) << c.what;
    EXPECT_FALSE(reason.empty()) << c.what;
    EXPECT_EQ(live_image(), live) << c.what;
    EXPECT_TRUE(untouched.same()) << c.what;
  }
  // The good image itself loads.
  write_bytes(path("good.svx"), good);
  // A null reason pointer is accepted on success.
  EXPECT_EQ(game::load_game_file(path("good.svx"), nullptr), file_result::ok);
  EXPECT_EQ(live_image(), good);
}

TEST_F(GameFiles, UnreadableNamesAreRefused) {
  const bytes live = live_image();
  // A FIFO with no writer would block a plain read-only open, so this case would hang if the load
  // opened it that way.
  ASSERT_EQ(::mkfifo(path("pipe.svx").c_str(), 0600), 0);
  fs::create_directory(path("folder.svx"));
  for (const char* name : {"missing.svx", "folder.svx", "pipe.svx"}) {
    std::string reason;
    EXPECT_EQ(game::load_game_file(path(name), &reason), file_result::cannot_open) << name;
    EXPECT_FALSE(reason.empty());
  }
  // An empty name is refused the same way as a missing file.
  EXPECT_EQ(game::load_game_file("", nullptr), file_result::cannot_open);
  EXPECT_EQ(live_image(), live);
}

TEST_F(GameFiles, FailedSaveLeavesEarlierFileWhole) {
  play_all({"e2e4"});
  ASSERT_EQ(game::save_game_file(path("keep.svx")), file_result::ok);
  const bytes earlier = read_bytes(path("keep.svx"));
  play_all({"e7e5"});

  // The disk refuses the write part-way (file size limit).
  struct rlimit saved_limit;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved_limit), 0);
  // Exceeding RLIMIT_FSIZE raises SIGXFSZ, which would otherwise kill the test process. With the
  // signal ignored, the write fails and save_game_file must report it.
  void (*saved_handler)(int) = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved_limit;
  // A 1000-byte limit is far below the 43232-byte image, so the write stops part-way.
  small.rlim_cur = 1000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The limit and handler are restored right after the save, before any assertion can end the test
  // early with them still in force.
  const file_result r = game::save_game_file(path("keep.svx"));
  ::setrlimit(RLIMIT_FSIZE, &saved_limit);
  ::signal(SIGXFSZ, saved_handler);

  EXPECT_EQ(r, file_result::cannot_write);
  // The earlier file is intact and no partial file remains, so the save must not write into
  // keep.svx in place.
  EXPECT_EQ(read_bytes(path("keep.svx")), earlier);
  EXPECT_EQ(listing(dir_), std::set<std::string>{"keep.svx"});

  // A folder of that name is not replaced.
  fs::create_directory(path("taken.svx"));
  EXPECT_EQ(game::save_game_file(path("taken.svx")), file_result::cannot_write);
  EXPECT_TRUE(fs::is_directory(path("taken.svx")));
  EXPECT_EQ(listing(dir_), (std::set<std::string>{"keep.svx", "taken.svx"}));

  // A missing folder, an empty name and a name that is the folder itself are all refused before
  // anything is written.
  EXPECT_EQ(game::save_game_file(path("no-such-folder/x.svx")), file_result::cannot_create);
  EXPECT_EQ(game::save_game_file(""), file_result::cannot_create);
  EXPECT_EQ(game::save_game_file(path("")), file_result::cannot_create);

  // A save that succeeds replaces the file and keeps its permissions.
  fs::permissions(path("keep.svx"),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // The file's permissions are set to 0640 first. After a successful replacement they must be the
  // same, not reset to a default.
  ASSERT_EQ(game::save_game_file(path("keep.svx")), file_result::ok);
  EXPECT_EQ(read_bytes(path("keep.svx")), live_image());
  EXPECT_EQ(fs::status(path("keep.svx")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(GameFiles, SaveRemovesTheStaleTemporaryFilesOfItsName) {
  // Killed writes left temporary files of a.svx; another write of a.svx is
  // in progress (it holds its file locked); other names are not touched.
  // The temporary files of this program's writes of any name that killed
  // writes left go too.
  const std::vector<std::string> stale = {".a.svx.Ab12Cd",          ".a.svx.zzzzzz",
                                          ".a.svx.000000",          ".b.svx.torvelin-Ab12Cd",
                                          ".x.pgn.torvelin-000000", ".a.svx.torvelin-zzzzzz"};
  // Kept, in order: the file locked by a write in progress, another name without the program's
  // prefix, seven characters, five characters, no leading dot, a non-alphanumeric character, no
  // name, no leading dot before the prefix, and seven characters after the prefix.
  const std::set<std::string> kept = {
      ".a.svx.Busy01",    ".b.svx.Ab12Cd",         ".a.svx.toolong7",
      ".a.svx.Ab12C",     "a.svx.Ab12Cd",          ".a.svx.Ab-2Cd",
      ".torvelin-Ab12Cd", "b.svx.torvelin-Ab12Cd", ".b.svx.torvelin-Ab12Cde"};
  for (const std::string& name : stale) write_bytes(path(name.c_str()), bytes(100, 1));
  for (const std::string& name : kept) write_bytes(path(name.c_str()), bytes(100, 2));
  // A folder whose name matches the stale pattern is never removed.
  fs::create_directory(path(".a.svx.Dir123"));
  const int busy = ::open(path(".a.svx.Busy01").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(busy, 0);
  // An exclusive flock stands for another write still running. Its file must survive and is
  // released only after the save.
  ASSERT_EQ(::flock(busy, LOCK_EX), 0);

  ASSERT_EQ(game::save_game_file(path("a.svx")), file_result::ok);
  ::close(busy);
  std::set<std::string> expected = kept;
  expected.insert("a.svx");
  expected.insert(".a.svx.Dir123");
  EXPECT_EQ(listing(dir_), expected);

  // A failed save (a folder holds the name) removes nothing.
  fs::create_directory(path("c.svx"));
  // A failed save leaves a matching stale file in place.
  write_bytes(path(".c.svx.Ab12Cd"), bytes(100, 1));
  EXPECT_EQ(game::save_game_file(path("c.svx")), file_result::cannot_write);
  EXPECT_TRUE(fs::exists(path(".c.svx.Ab12Cd")));
}

// Only a plain file holding what this program writes is its own: a saved
// game that passes the checks, its PGN, its study file.
TEST_F(GameFiles, OwnFilesAreWhatTheGameWrites) {
  play_all({"e2e4", "e7e5"});
  ASSERT_EQ(game::save_game_file(path("a.svx")), file_result::ok);
  ASSERT_EQ(game::save_pgn_file(path("a.pgn")), file_result::ok);
  ASSERT_EQ(game::write_study_file(path("a.xad")), file_result::ok);
  write_bytes(path("zeros.svx"), bytes(engine::state_image_size, 0));
  write_bytes(path("letter.txt"), bytes(100, 'x'));
  // Text that looks like PGN but was not written by this game is not the game's own.
  write_bytes(path("other.pgn"), bytes{'[', 'E', 'v', 'e', 'n', 't', ' ', '"', 'X', '"', ']'});
  // A link to an own file is refused: only a plain file counts.
  fs::create_symlink(path("a.svx"), path("link.svx"));
  ASSERT_EQ(::mkfifo(path("pipe.svx").c_str(), 0600), 0);
  struct own_case {
    const char* name;
    bool own;
  };
  const own_case cases[] = {
      {"a.svx", true},      {"a.pgn", true},       {"a.xad", true},
      {"zeros.svx", false}, {"letter.txt", false}, {"other.pgn", false},
      {"link.svx", false},  {"pipe.svx", false},   {"missing.svx", false},
  };
  for (const own_case& c : cases) EXPECT_EQ(game::is_own_file(path(c.name)), c.own) << c.name;
  // Asking changes nothing of the live game.
  engine_test::snapshot untouched;
  // Even a saved game that passes the checks leaves the live state exactly as the snapshot holds
  // it.
  EXPECT_TRUE(game::is_own_file(path("a.svx")));
  EXPECT_TRUE(untouched.same());
}

TEST_F(GameFiles, RelativeNameSavesInCurrentFolder) {
  const fs::path here = fs::current_path();
  fs::current_path(dir_);
  const file_result r = game::save_game_file("plain.svx");
  // The current folder is restored before any check. Later tests and TearDown's removal therefore
  // do not run from inside dir_.
  fs::current_path(here);
  EXPECT_EQ(r, file_result::ok);
  EXPECT_EQ(listing(dir_), std::set<std::string>{"plain.svx"});
}

TEST_F(GameFiles, StudyFileOfFinishedGame) {
  play_all({"f2f3", "e7e5", "g2g4", "d8h4"});
  ASSERT_EQ(game::write_study_file(path("mate.xad")), file_result::ok);
  const bytes golden = read_bytes(golden_path);
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(read_bytes(path("mate.xad")), golden);
  // A study file in a missing folder is reported as cannot_create.
  EXPECT_EQ(game::write_study_file(path("no-such-folder/mate.xad")), file_result::cannot_create);
}

TEST_F(GameFiles, StudyTextOfStartPosition) {
  const std::string text = game::study_text();
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  // The last line break ends the text, so nothing trails the final CR LF.
  EXPECT_EQ(start, text.size());  // every line ends with CR LF
  // Eight board rows, the row of file letters, and a rule of 42 dashes.
  ASSERT_EQ(lines.size(), 10u);
  // Black's pieces are lowercase on the top row and White's uppercase on row 1, each square three
  // characters wide.
  EXPECT_EQ(lines[0], " 8   t  c  b  d  r  b  c  t ");
  EXPECT_EQ(lines[1], " 7   p  p  p  p  p  p  p  p ");
  EXPECT_EQ(lines[4], " 4   .  .  .  .  .  .  .  . ");
  EXPECT_EQ(lines[6], " 2   P  P  P  P  P  P  P  P ");
  EXPECT_EQ(lines[7], " 1   T  C  B  D  R  B  C  T ");
  EXPECT_EQ(lines[8], "     a  b  c  d  e  f  g  h");
  EXPECT_EQ(lines[9], std::string(42, '-'));
  // The first line break in the text is part of a CR LF, not a bare LF.
  EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);
}

TEST_F(GameFiles, StudyTextWritesPromotions) {
  engine_test::setup("k7/4P3/8/8/8/8/8/4K3 w - - 0 1");
  play_all({"e7e8c", "a8b7"});
  const std::string text = game::study_text();
  EXPECT_NE(text.find(" 8   .  .  .  .  C  .  .  . \r\n"), std::string::npos);
  // The text ends with a8b7 and then e7e8c, each on its own CR LF line. The promotion move keeps
  // its fifth letter.
  EXPECT_EQ(text.substr(text.size() - 13), "a8b7\r\ne7e8c\r\n");
}

// The debug log lives in the current folder: these tests move into the
// scratch folder.
class DebugLog : public GameFiles {
 protected:
  // The scratch folder must exist before the current folder moves into it, so the base SetUp runs
  // first.
  void SetUp() override {
    GameFiles::SetUp();
    here_ = fs::current_path();
    fs::current_path(dir_);
    game_test::record_speech();
  }
  // Logging is switched off while still in the scratch folder. Speech hooks and the current folder
  // are then restored before the base TearDown removes the folder.
  void TearDown() override {
    if (game::debug_log_on()) game::toggle_debug_log();
    game::set_speech_hooks(saved_hooks_);
    fs::current_path(here_);
    GameFiles::TearDown();
  }
  static std::string log() {
    const bytes b = read_bytes(game::debug_log_name);
    return std::string(b.begin(), b.end());
  }

  fs::path here_;
  // Member initializers run before SetUp, so this captures the hooks from before record_speech
  // replaces them.
  game::speech_hooks saved_hooks_ = game::current_speech_hooks();
};

TEST_F(DebugLog, SwitchOnAppendOff) {
  ASSERT_FALSE(game::debug_log_on());
  game::debug_log("u: e2e4");
  // With logging off, nothing is written and no file is created.
  EXPECT_FALSE(fs::exists(game::debug_log_name));  // off: nothing written

  write_bytes(game::debug_log_name, bytes{'o', 'l', 'd', '\r', '\n'});
  EXPECT_TRUE(game::toggle_debug_log());
  // Switching on truncates the earlier log.
  EXPECT_EQ(log(), "");  // switching on empties the log
  game::debug_log("u: e2e4");
  game::debug_log("c: e7e5");
  game::debug_log("u: check");
  // Each entry is one line ending in CR LF, in the order logged.
  EXPECT_EQ(log(), "u: e2e4\r\nc: e7e5\r\nu: check\r\n");

  EXPECT_FALSE(game::toggle_debug_log());
  game::debug_log("c: g8f6");
  EXPECT_EQ(log(), "u: e2e4\r\nc: e7e5\r\nu: check\r\n");  // off: unchanged

  EXPECT_TRUE(game::toggle_debug_log());
  EXPECT_EQ(log(), "");
  // The byte 0xE3 is written through unchanged as a single byte.
  game::debug_log("c: Pe\xE3o");
  EXPECT_EQ(log(), "c: Pe\xE3o\r\n");

  const std::vector<std::string> heard = game_test::recorder().events;
  // Each switch, on, off and on again, gives three events in the same order: the written text, a
  // check for a file, then the spoken text.
  const std::vector<std::string> expected = {
      "write:Criando arquivo para debug\r\n", "exists:XDCRIDBG", "text:Criando arquivo para debug",
      "write:Debug finalizado\r\n",           "exists:XDDBGFIM", "text:Debug finalizado",
      "write:Criando arquivo para debug\r\n", "exists:XDCRIDBG", "text:Criando arquivo para debug",
  };
  EXPECT_EQ(heard, expected);
}

TEST_F(DebugLog, RecreatedWhenRemovedWhileOn) {
  ASSERT_TRUE(game::toggle_debug_log());
  fs::remove(game::debug_log_name);
  game::debug_log("u: d2d4");
  // A log removed while on is created again by the next entry.
  EXPECT_EQ(log(), "u: d2d4\r\n");
}

TEST_F(DebugLog, UncreatableLogIsIgnored) {
  fs::create_directory(game::debug_log_name);
  // Switching on still reports success when the log cannot be created. Entries are then dropped
  // silently: the folder holding the name stays empty, and nothing else appears.
  EXPECT_TRUE(game::toggle_debug_log());
  game::debug_log("u: e2e4");
  EXPECT_TRUE(fs::is_directory(game::debug_log_name));
  EXPECT_TRUE(fs::is_empty(game::debug_log_name));
  EXPECT_EQ(listing(dir_), std::set<std::string>{game::debug_log_name});
}

}  // namespace
