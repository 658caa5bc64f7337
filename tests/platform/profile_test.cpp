// Writing a key of a profile file: the other keys, comments and line ends
// kept, the file and its folder created, the old file whole on a failure.
// The parsed copy kept of each file: read once, read again when the program
// writes the file or it changes on disk.
#include "platform/profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Reads in binary mode so that the \r\n line ends the write cases compare come back byte for byte.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Each test gets its own folder, named with the process id, emptied before the test and removed
// after it. Runs in separate processes therefore never share files, and files left by an earlier
// failed run are cleared.
class ProfileWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("torvelin-profile-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

// One write: the file before, the key written, the file after.
struct write_case {
  const char* name;
  const char* before;  // nullptr: no file
  const char* section;
  const char* key;
  const char* value;
  // The exact bytes expected on disk afterwards, line ends included.
  const char* after;
};

// Taken together, the cases fix these rules. Section and key names match without regard to case,
// so "[tradutor]" and "  sapi = N ; antes" are found, and that line is rewritten whole as
// "SAPI=S". Line ends follow the file's own, and a new file gets \r\n. Only the first matching
// section is changed. A file lacking its final newline, such as "[VIDEO]\nLENTO=N", gets the
// newline, then a blank line, then the new section.
TEST_F(ProfileWrite, EveryOtherLineIsKept) {
  const write_case cases[] = {
      {"no file", nullptr, "TRADUTOR", "SAPI", "S", "[TRADUTOR]\r\nSAPI=S\r\n"},
      {"value replaced in place, comments kept",
       "; minha voz\r\n[tradutor]\r\nVELOCIDADE=3\r\n  sapi = N ; antes\r\n; "
       "fim\r\n[VIDEO]\r\nLENTO=N\r\n",
       "TRADUTOR", "SAPI", "S",
       "; minha voz\r\n[tradutor]\r\nVELOCIDADE=3\r\nSAPI=S\r\n; fim\r\n[VIDEO]\r\nLENTO=N\r\n"},
      {"key added after the section's last key", "[SERVFALA]\nVOZ=1\n\n[VIDEO]\nLENTO=N\n",
       "SERVFALA", "TIPOSAPI", "3", "[SERVFALA]\nVOZ=1\nTIPOSAPI=3\n\n[VIDEO]\nLENTO=N\n"},
      {"section added at the end, last line ended", "[VIDEO]\nLENTO=N", "SERVFALA", "TIPOSAPI", "4",
       "[VIDEO]\nLENTO=N\n\n[SERVFALA]\nTIPOSAPI=4\n"},
      {"only the first of two sections", "[A]\nX=1\n[A]\nK=2\n", "A", "K", "3",
       "[A]\nX=1\nK=3\n[A]\nK=2\n"},
      {"an empty section", "[A]\n[B]\nK=1\n", "A", "K", "2", "[A]\nK=2\n[B]\nK=1\n"},
  };
  for (const write_case& c : cases) {
    SCOPED_TRACE(c.name);
    // The file lies in a subfolder, so the no-file case also checks that profile_write creates the
    // missing folder. Removing "sub" each round makes every case start from its own "before".
    const fs::path file = dir / "sub" / "TALVEK.INI";
    fs::remove_all(dir / "sub");
    if (c.before) {
      fs::create_directories(dir / "sub");
      std::ofstream(file, std::ios::binary) << c.before;
    }
    std::string error;
    ASSERT_TRUE(platform::profile_write(file.string(), c.section, c.key, c.value, &error)) << error;
    EXPECT_EQ(slurp(file), c.after);
    // Reading straight after the write must give the new value, not a copy kept from before the
    // write.
    EXPECT_EQ(platform::profile_read(file.string(), c.section, c.key), c.value);
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "sub"), fs::directory_iterator()), 1);
  }
}

// A regular file stands where a folder is needed, so the write must fail with a reason and leave
// that file's "x" untouched.
TEST_F(ProfileWrite, APathThatCannotBeAFileIsRefusedWithAReason) {
  std::ofstream(dir / "not-a-folder", std::ios::binary) << "x";
  std::string error;
  EXPECT_FALSE(platform::profile_write((dir / "not-a-folder" / "TALVEK.INI").string(), "A", "K",
                                       "1", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(slurp(dir / "not-a-folder"), "x");
}

TEST_F(ProfileWrite, AFolderThatCannotBeWrittenLeavesTheFileWhole) {
  // Root bypasses the folder's permission bits, so the failure could not happen.
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  const fs::path file = dir / "TALVEK.INI";
  std::ofstream(file, std::ios::binary) << "[A]\nK=1\n";
  // Mode 0500 stops new entries in the folder while the file itself stays writable. A failure here
  // shows that profile_write needs to create something in the folder, and the old contents must
  // survive it.
  chmod(dir.c_str(), 0500);
  std::string error;
  EXPECT_FALSE(platform::profile_write(file.string(), "A", "K", "2", &error));
  // Write permission is restored at once so that TearDown can delete the folder.
  chmod(dir.c_str(), 0700);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(slurp(file), "[A]\nK=1\n");
}

TEST_F(ProfileWrite, AUtf8FileGetsItsValueInUtf8) {
  const fs::path file = dir / "TALVEK.INI";
  std::ofstream(file, std::ios::binary) << "; configura\xC3\xA7\xC3\xA3o\n[A]\nK=1\n";
  // The file already holds UTF-8 bytes (ç, ã), so the Windows-1252 value "Jo\xE3o" must be stored
  // as UTF-8, with 0xE3 becoming C3 A3.
  ASSERT_TRUE(platform::profile_write(file.string(), "A", "NOME", "Jo\xE3o"));
  EXPECT_EQ(slurp(file), "; configura\xC3\xA7\xC3\xA3o\n[A]\nK=1\nNOME=Jo\xC3\xA3o\n");
}

// A file whose last change lies an hour back, long settled.
void write_settled(const fs::path& p, const std::string& text,
                   std::chrono::minutes age = std::chrono::minutes(60)) {
  std::ofstream(p, std::ios::binary) << text;
  // The old time makes the cache treat the file as settled and keep its parsed copy, unlike the
  // just-written file in the last test.
  fs::last_write_time(p, fs::file_time_type::clock::now() - age);
}

// Two reads of one key, with something done to the file between them.
struct cache_case {
  const char* name;
  const char* before;                           // the file at the first read; nullptr: no file
  std::function<void(const fs::path&)> change;  // done between the reads
  const char* key;                              // read in section [VIDEO]
  const char* first;                            // the first value; nullptr: missing
  const char* second;                           // the second value; nullptr: missing
  // How many times profile_files_read rises during the second read.
  long reads;                                   // reads from the disk the second read costs
};

class ProfileCache : public ProfileWrite {};

// Each case reads once, applies its change, and reads again. The two changes of equal size, "Mono"
// to "Sans", must still be noticed: first by a different time, then with size and time both equal
// after a rename. A removed file, a folder, or a key the file lacks all read as missing.
TEST_F(ProfileCache, TheFileIsReadAgainOnlyWhenItChanged) {
  const auto nothing = [](const fs::path&) {};
  const cache_case cases[] = {
      {"an unchanged file is read once", "[VIDEO]\nFONTE=Mono\n", nothing, "fonte", "Mono", "Mono",
       0},
      {"the first of duplicate keys and sections, from the copy too",
       "[video]\nFONTE=first\n fonte = second\n[VIDEO]\nFONTE=third\n", nothing, "FONTE", "first",
       "first", 0},
      {"a quoted value keeps its blanks in the copy", "[VIDEO]\r\nFONTE=\"  a b  \"\r\n", nothing,
       "FONTE", "  a b  ", "  a b  ", 0},
      {"written by the program", "[VIDEO]\nFONTE=Mono\n",
       [](const fs::path& p) { platform::profile_write(p.string(), "video", "Fonte", "Sans"); },
       "FONTE", "Mono", "Sans", 1},
      {"grown on disk", "[VIDEO]\nFONTE=Mono\n",
       [](const fs::path& p) { write_settled(p, "[VIDEO]\nFONTE=Monospace\n"); }, "FONTE", "Mono",
       "Monospace", 1},
      {"same size, changed at another time", "[VIDEO]\nFONTE=Mono\n",
       [](const fs::path& p) {
         write_settled(p, "[VIDEO]\nFONTE=Sans\n", std::chrono::minutes(120));
       },
       "FONTE", "Mono", "Sans", 1},
      {"same size and time, another file renamed over it", "[VIDEO]\nFONTE=Mono\n",
       [](const fs::path& p) {
         const fs::path other = p.string() + ".new";
         std::ofstream(other, std::ios::binary) << "[VIDEO]\nFONTE=Sans\n";
         // Copying the old file's time makes size and time both match, so the change can only be
         // seen through other file data.
         fs::last_write_time(other, fs::last_write_time(p));
         fs::rename(other, p);
       },
       "FONTE", "Mono", "Sans", 1},
      {"removed", "[VIDEO]\nFONTE=Mono\n", [](const fs::path& p) { fs::remove(p); }, "FONTE",
       "Mono", nullptr, 0},
      {"missing, then made", nullptr,
       [](const fs::path& p) { write_settled(p, "[VIDEO]\nFONTE=Sans\n"); }, "FONTE", nullptr,
       "Sans", 1},
      {"a folder in its place reads as missing", nullptr,
       [](const fs::path& p) { fs::create_directories(p); }, "FONTE", nullptr, nullptr, 0},
      {"a key the file lacks", "[VIDEO]\nFONTE=Mono\n", nothing, "COR", nullptr, nullptr, 0},
  };
  // Each case uses its own file name, so no copy kept from an earlier case can answer.
  int n = 0;
  for (const cache_case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = dir / ("case" + std::to_string(++n) + ".ini");
    if (c.before) write_settled(file, c.before);
    // The sentinel shows whether profile_find set the value.
    std::string value = "unset";
    // The counter is shared by all tests, so only its difference across a call is checked.
    const long before_first = platform::profile_files_read();
    EXPECT_EQ(platform::profile_find(file.string(), "VIDEO", c.key, value), c.first != nullptr);
    if (c.first) {
      EXPECT_EQ(value, c.first);
    }
    // The first read costs one disk read when the file exists and none when it is missing.
    EXPECT_EQ(platform::profile_files_read() - before_first, c.before ? 1 : 0);
    c.change(file);
    value = "unset";
    const long before_second = platform::profile_files_read();
    EXPECT_EQ(platform::profile_find(file.string(), "VIDEO", c.key, value), c.second != nullptr);
    if (c.second) {
      EXPECT_EQ(value, c.second);
    }
    EXPECT_EQ(platform::profile_files_read() - before_second, c.reads);
  }
}

// Twelve lookups over two sections cost a single read. These include lower-case names and a
// missing key answered with its default "none".
TEST_F(ProfileCache, ManyKeysOfASettledFileCostOneRead) {
  const fs::path file = dir / "TALVEK.INI";
  write_settled(file, "[VIDEO]\nFONTE=Mono\nCORLETRA=7\n[SERVFALA]\nVOZ=2\n");
  const long before = platform::profile_files_read();
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(platform::profile_read(file.string(), "VIDEO", "FONTE"), "Mono");
    EXPECT_EQ(platform::profile_read(file.string(), "video", "corletra"), "7");
    EXPECT_EQ(platform::profile_read(file.string(), "SERVFALA", "VOZ"), "2");
    EXPECT_EQ(platform::profile_read(file.string(), "SERVFALA", "TIPO", "none"), "none");
  }
  EXPECT_EQ(platform::profile_files_read() - before, 1);
}

TEST_F(ProfileCache, AFileChangedWithinTheLastSecondIsReadEachTime) {
  // Two changes within one tick of the file system's clock, of the same
  // size, look alike to stat: such a file is never kept.
  const fs::path file = dir / "TALVEK.INI";
  // The two contents differ only in one byte, so both writes have the same size and may share a
  // timestamp.
  std::ofstream(file, std::ios::binary) << "[A]\nK=1\n";
  EXPECT_EQ(platform::profile_read(file.string(), "A", "K"), "1");
  std::ofstream(file, std::ios::binary) << "[A]\nK=2\n";
  const long before = platform::profile_files_read();
  EXPECT_EQ(platform::profile_read(file.string(), "A", "K"), "2");
  EXPECT_EQ(platform::profile_read(file.string(), "A", "K"), "2");
  // One disk read for each of the two calls, because a freshly changed file is never kept.
  EXPECT_EQ(platform::profile_files_read() - before, 2);
}

}  // namespace
