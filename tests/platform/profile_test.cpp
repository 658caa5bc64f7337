// Writing a key of a profile file: the other keys, comments and line ends
// kept, the file and its folder created, the old file whole on a failure.
#include "platform/profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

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
  const char* after;
};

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
    const fs::path file = dir / "sub" / "TALVEK.INI";
    fs::remove_all(dir / "sub");
    if (c.before) {
      fs::create_directories(dir / "sub");
      std::ofstream(file, std::ios::binary) << c.before;
    }
    std::string error;
    ASSERT_TRUE(platform::profile_write(file.string(), c.section, c.key, c.value, &error)) << error;
    EXPECT_EQ(slurp(file), c.after);
    EXPECT_EQ(platform::profile_read(file.string(), c.section, c.key), c.value);
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "sub"), fs::directory_iterator()), 1);
  }
}

TEST_F(ProfileWrite, APathThatCannotBeAFileIsRefusedWithAReason) {
  std::ofstream(dir / "not-a-folder", std::ios::binary) << "x";
  std::string error;
  EXPECT_FALSE(platform::profile_write((dir / "not-a-folder" / "TALVEK.INI").string(), "A", "K",
                                       "1", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(slurp(dir / "not-a-folder"), "x");
}

TEST_F(ProfileWrite, AFolderThatCannotBeWrittenLeavesTheFileWhole) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  const fs::path file = dir / "TALVEK.INI";
  std::ofstream(file, std::ios::binary) << "[A]\nK=1\n";
  chmod(dir.c_str(), 0500);
  std::string error;
  EXPECT_FALSE(platform::profile_write(file.string(), "A", "K", "2", &error));
  chmod(dir.c_str(), 0700);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(slurp(file), "[A]\nK=1\n");
}

TEST_F(ProfileWrite, AUtf8FileGetsItsValueInUtf8) {
  const fs::path file = dir / "TALVEK.INI";
  std::ofstream(file, std::ios::binary) << "; configura\xC3\xA7\xC3\xA3o\n[A]\nK=1\n";
  ASSERT_TRUE(platform::profile_write(file.string(), "A", "NOME", "Jo\xE3o"));
  EXPECT_EQ(slurp(file), "; configura\xC3\xA7\xC3\xA3o\n[A]\nK=1\nNOME=Jo\xC3\xA3o\n");
}

}  // namespace
