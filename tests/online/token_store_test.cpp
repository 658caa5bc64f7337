// The lichess token file: kept with mode 0600 in the user's configuration
// folder, read back, forgotten; tokens cleaned of blanks, odd ones refused.
#include "online/token_store.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/config.h"

namespace {

// Each test points XDG_CONFIG_HOME at a fresh temporary folder, so the token file is written
// there. The variable is restored afterwards.
class TokenStore : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp rewrites the XXXXXX in place, so it needs a writable buffer ending in NUL.
    std::string tmpl = (std::filesystem::temp_directory_path() / "token-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    ASSERT_NE(::mkdtemp(buf.data()), nullptr);
    dir_ = buf.data();
    // TearDown needs to know whether the variable existed at all, so it can unset it rather than
    // leave it empty.
    const char* old = std::getenv("XDG_CONFIG_HOME");
    had_old_ = old != nullptr;
    if (had_old_) old_ = old;
    ::setenv("XDG_CONFIG_HOME", (dir_ / "cfg").c_str(), 1);
  }
  void TearDown() override {
    if (had_old_) {
      ::setenv("XDG_CONFIG_HOME", old_.c_str(), 1);
    } else {
      ::unsetenv("XDG_CONFIG_HOME");
    }
    // The error_code overload keeps a failed removal from throwing during teardown.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::filesystem::path dir_;
  bool had_old_ = false;
  std::string old_;
};

TEST_F(TokenStore, KeepsTheTokenForThePlayerAlone) {
  std::string why;
  // The leading blanks and the trailing CR LF are trimmed before saving.
  ASSERT_TRUE(online::save_token("  lip_abc123\r\n", why)) << why;
  EXPECT_EQ(online::token_path(), (dir_ / "cfg" / "talvek" / "lichess-token").string());
  struct stat st {};
  ASSERT_EQ(::stat(online::token_path().c_str(), &st), 0);
  // Only the owner may read and write the file.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(online::load_token(), "lip_abc123");
  // A second save replaces the first, still 0600.
  ASSERT_TRUE(online::save_token("lip_def", why));
  ASSERT_EQ(::stat(online::token_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(online::load_token(), "lip_def");
  online::forget_token();
  EXPECT_EQ(online::load_token(), "");
}

TEST_F(TokenStore, RefusesWhatIsNoToken) {
  std::string why;
  // A token made only of blanks is refused with a reason, and no file is created.
  EXPECT_FALSE(online::save_token("   ", why));
  EXPECT_FALSE(why.empty());
  EXPECT_FALSE(std::filesystem::exists(online::token_path()));
}

TEST_F(TokenStore, ReadsATokenFileThePlayerNames) {
  std::string why;
  std::ofstream(dir_ / "t.txt") << "lip_doarquivo\n";
  EXPECT_EQ(online::read_token_file((dir_ / "t.txt").string(), why), "lip_doarquivo");
  // A missing file yields an empty token and a reason that names the file.
  EXPECT_EQ(online::read_token_file((dir_ / "missing.txt").string(), why), "");
  EXPECT_NE(why.find("missing.txt"), std::string::npos);
  std::ofstream(dir_ / "bad.txt") << "dois tokens\n";
  why.clear();
  EXPECT_EQ(online::read_token_file((dir_ / "bad.txt").string(), why), "");
  EXPECT_FALSE(why.empty());
}

TEST(CleanToken, TrimsAndRefuses) {
  struct row {
    const char* typed;
    const char* kept;
  };
  // An inner blank, a control byte or a non-ASCII byte refuses the whole token; none of them is
  // stripped out.
  const row rows[] = {
      {"lip_x", "lip_x"}, {" \tlip_x \r\n", "lip_x"}, {"", ""},
      {"lip x", ""},      {"lip_\x01x", ""},          {"lip_\xE9", ""},
  };
  for (const row& r : rows) EXPECT_EQ(online::clean_token(r.typed), r.kept) << r.typed;
  // 200 characters is the longest token accepted.
  EXPECT_EQ(online::clean_token(std::string(201, 'a')), "");
  EXPECT_EQ(online::clean_token(std::string(200, 'a')), std::string(200, 'a'));
}

}  // namespace
