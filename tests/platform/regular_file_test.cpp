// The bounded reader: a whole file or a stream of one, refused at once when
// it is no plain file (a pipe nobody writes, /dev/zero through a link, a
// folder) or beyond its limit; and the temporary files of the program's
// writes, their names and the sweep of the stale ones.
#include "platform/regular_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/temporary_files.h"

namespace {

namespace fs = std::filesystem;

using platform::regular_file_result;

// A fresh folder, removed at the end.
struct scratch {
  fs::path dir = fs::temp_directory_path() / ("torvelin-regular-" + std::to_string(::getpid()));
  scratch() {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~scratch() { fs::remove_all(dir); }
  std::string path(const char* name) const { return (dir / name).string(); }
};

TEST(RegularFile, EachKindOfFileIsReadOrRefusedAtOnce) {
  scratch s;
  std::ofstream(s.path("ten"), std::ios::binary) << "0123456789";
  std::ofstream(s.path("empty"), std::ios::binary);
  ASSERT_EQ(::mkfifo(s.path("pipe").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", s.path("zero"));
  fs::create_directory(s.path("folder"));
  struct file_case {
    const char* name;
    size_t limit;
    regular_file_result whole;   // read_regular_file
    std::string text;            // what it then holds
    regular_file_result stream;  // open_regular_file
  };
  const file_case cases[] = {
      {"ten", 10, regular_file_result::ok, "0123456789", regular_file_result::ok},
      {"ten", 4, regular_file_result::too_large, "0123", regular_file_result::too_large},
      {"empty", 0, regular_file_result::ok, "", regular_file_result::ok},
      {"pipe", 100, regular_file_result::not_regular, "", regular_file_result::not_regular},
      {"zero", 100, regular_file_result::not_regular, "", regular_file_result::not_regular},
      {"folder", 100, regular_file_result::not_regular, "", regular_file_result::not_regular},
      {"missing", 100, regular_file_result::cannot_open, "", regular_file_result::cannot_open},
  };
  for (const file_case& c : cases) {
    std::string text = "left over";
    EXPECT_EQ(platform::read_regular_file(s.path(c.name), c.limit, text), c.whole) << c.name;
    EXPECT_EQ(text, c.text) << c.name;
    regular_file_result result = regular_file_result::ok;
    std::FILE* f = platform::open_regular_file(s.path(c.name), c.limit, &result);
    EXPECT_EQ(result, c.stream) << c.name;
    EXPECT_EQ(f != nullptr, c.stream == regular_file_result::ok) << c.name;
    if (f != nullptr) {
      // The stream reads as a blocking one would, to its end.
      char buffer[32] = {};
      EXPECT_EQ(std::fread(buffer, 1, sizeof buffer, f), c.text.size()) << c.name;
      EXPECT_EQ(std::string(buffer, c.text.size()), c.text) << c.name;
      std::fclose(f);
    }
  }
  EXPECT_NE(std::string(platform::regular_file_problem(regular_file_result::not_regular)), "");
}

TEST(TemporaryFiles, NamesAreTheProgramsOwnAndLockedWhileWritten) {
  scratch s;
  std::string temp;
  const int fd = platform::create_temporary_for(s.path("jogo.svx"), temp);
  ASSERT_GE(fd, 0);
  const std::string name = fs::path(temp).filename().string();
  EXPECT_EQ(name.rfind(".jogo.svx.torvelin-", 0), 0u) << name;
  EXPECT_TRUE(platform::is_temporary_name(name)) << name;
  // Another process's lock attempt (a second open file description) fails
  // while the writer holds it.
  const int other = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
  // So the sweep leaves it; once the writer is gone, it goes.
  platform::remove_stale_temporaries(s.dir.string());
  EXPECT_TRUE(fs::exists(temp));
  ::close(fd);
  ::close(other);
  platform::remove_stale_temporaries(s.dir.string());
  EXPECT_FALSE(fs::exists(temp));
  EXPECT_EQ(platform::create_temporary_for(s.path(""), temp), -1) << "a folder's name";

  struct name_case {
    const char* name;
    bool temporary;
  };
  const name_case names[] = {
      {".a.svx.torvelin-Ab12Cd", true},   {".TALVEK.INI.torvelin-000000", true},
      {".a.svx.Ab12Cd", false},           {"a.svx.torvelin-Ab12Cd", false},
      {".torvelin-Ab12Cd", false},        {".a.svx.torvelin-Ab12C", false},
      {".a.svx.torvelin-Ab12Cde", false}, {".a.svx.torvelin-Ab-2Cd", false},
  };
  for (const name_case& c : names)
    EXPECT_EQ(platform::is_temporary_name(c.name), c.temporary) << c.name;
}

}  // namespace
