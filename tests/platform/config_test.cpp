// Profile files with the Windows semantics, the location rule of TALVEK.INI,
// read_family_setting with the "@" marker, and the data root.
#include "platform/config.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/profile.h"

namespace fs = std::filesystem;

namespace {

// Three folders (user configuration, start folder, data root) in a fresh
// temporary tree, wired into the configuration module.
class ConfigTest : public ::testing::Test {
 protected:
  // Each test gets its own tree, named by process id and test name, and it is cleared first so
  // leftovers of an earlier run do not count. XDG_CONFIG_HOME makes the user file
  // root/xdg/talvek/TALVEK.INI.
  void SetUp() override {
    root = fs::temp_directory_path() /
           ("torvelin-config-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "xdg" / "talvek");
    fs::create_directories(root / "start");
    fs::create_directories(root / "data");
    ::setenv("XDG_CONFIG_HOME", (root / "xdg").c_str(), 1);
    platform::config_set_start_folder((root / "start").string());
    platform::config_set_data_root((root / "data").string());
  }
  // An empty data root puts back the build's default, as the DataRoot test shows.
  void TearDown() override {
    platform::config_set_data_root("");
    fs::remove_all(root);
  }
  // Binary mode keeps the "\r\n" line ends byte for byte.
  void write(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
  }
  fs::path user_ini() { return root / "xdg" / "talvek" / "TALVEK.INI"; }
  fs::path start_ini() { return root / "start" / "TALVEK.INI"; }
  fs::path data_ini() { return root / "data" / "TALVEK.INI"; }
  fs::path root;
};

// Section and key names match in any case, and values lose their surrounding blanks. A matching
// pair of double or single quotes is stripped, while a lone quote is kept. The first of duplicate
// keys wins and values are cut to 255 characters. Only the first section of a name is read.
TEST_F(ConfigTest, ProfileSemantics) {
  const fs::path p = root / "a.ini";
  write(p,
        "; comment\r\n"
        "[Video]\r\n"
        "  Fonte  =   Lucida Console  \r\n"
        "quoted=\"  spaced  \"\r\n"
        "single='x'\r\n"
        "half=\"open\r\n"
        "empty=\r\n"
        "dup=first\r\n"
        "DUP=second\r\n"
        "long=" +
            std::string(300, 'z') +
            "\r\n"
            "[other]\r\n"
            "fonte=wrong\r\n"
            "[VIDEO]\r\n"
            "late=ignored\r\n");
  EXPECT_EQ(platform::profile_read(p.string(), "VIDEO", "FONTE"), "Lucida Console");
  EXPECT_EQ(platform::profile_read(p.string(), "video", "fonte"), "Lucida Console");
  EXPECT_EQ(platform::profile_read(p.string(), "VIDEO", "quoted"), "  spaced  ");
  EXPECT_EQ(platform::profile_read(p.string(), "VIDEO", "single"), "x");
  EXPECT_EQ(platform::profile_read(p.string(), "VIDEO", "half"), "\"open");
  EXPECT_EQ(platform::profile_read(p.string(), "VIDEO", "dup"), "first");
  EXPECT_EQ(platform::profile_read(p.string(), "VIDEO", "long").size(), 255u);
  EXPECT_EQ(platform::profile_read(p.string(), "OTHER", "FONTE"), "wrong");
  EXPECT_EQ(platform::profile_read(p.string(), "VIDEO", "late", "dflt"),
            "dflt");  // second section ignored
  std::string v = "unchanged";
  // profile_find tells an empty value, found as "", from a missing key; profile_read gives the
  // default only for the missing one.
  EXPECT_TRUE(platform::profile_find(p.string(), "VIDEO", "empty", v));
  EXPECT_EQ(v, "");
  EXPECT_EQ(platform::profile_read(p.string(), "VIDEO", "empty", "dflt"), "");
  EXPECT_FALSE(platform::profile_find(p.string(), "VIDEO", "missing", v));
  EXPECT_EQ(platform::profile_read(p.string(), "VIDEO", "missing", "dflt"), "dflt");
  // A file that does not exist gives the default.
  EXPECT_EQ(platform::profile_read((root / "none.ini").string(), "VIDEO", "FONTE", "dflt"), "dflt");
}

// UTF-8 sequences are turned into their single Windows-1252 byte, while a line already in
// Windows-1252 is kept unchanged.
TEST_F(ConfigTest, ProfileReadsUtf8AsWindows1252) {
  const fs::path p = root / "u.ini";
  write(p, "[TALVEK]\nNOME=Xadrez \xC3\xA9 \xE2\x82\xAC\n");
  EXPECT_EQ(platform::profile_read(p.string(), "TALVEK", "NOME"), "Xadrez \xE9 \x80");
  write(p, "[TALVEK]\nNOME=Xadrez \xE9\n");  // already Windows-1252
  EXPECT_EQ(platform::profile_read(p.string(), "TALVEK", "NOME"), "Xadrez \xE9");
}

// The family file is the first that exists of the user file, the start folder's file and the data
// root's file. With none, the path and every setting are "".
TEST_F(ConfigTest, LocationRuleTakesTheFirstExistingFile) {
  EXPECT_EQ(platform::family_config_path(), "");
  EXPECT_EQ(platform::read_family_setting("VIDEO", "FONTE"), "");
  write(data_ini(), "[VIDEO]\nFONTE=shipped\n");
  EXPECT_EQ(platform::family_config_path(), data_ini().string());
  EXPECT_EQ(platform::read_family_setting("VIDEO", "FONTE"), "shipped");
  write(start_ini(), "[VIDEO]\nFONTE=start\n");
  EXPECT_EQ(platform::read_family_setting("VIDEO", "FONTE"), "start");
  write(user_ini(), "[VIDEO]\nCORLETRA=3\nCORFUNDO=\n");
  EXPECT_EQ(platform::family_config_path(), user_ini().string());
  EXPECT_EQ(platform::read_family_setting("VIDEO", "CORLETRA"), "3");
  // A key the user's file lacks comes from the shipped file (not from the
  // start folder's); one it holds, even empty, is the user's.
  EXPECT_EQ(platform::read_family_setting("VIDEO", "FONTE"), "shipped");
  // CORFUNDO=1 is added to the shipped file, yet the user's empty CORFUNDO still wins.
  write(data_ini(), "[VIDEO]\nFONTE=shipped\nCORFUNDO=1\n");
  EXPECT_EQ(platform::read_family_setting("VIDEO", "CORFUNDO"), "");
  std::string v;
  // find_family_setting is true for a value found through the fallback. A key in neither file
  // gives false, and read_family_setting gives "".
  EXPECT_TRUE(platform::find_family_setting("VIDEO", "FONTE", v));
  EXPECT_EQ(v, "shipped");
  EXPECT_FALSE(platform::find_family_setting("VIDEO", "ALTURALETRA", v));
  EXPECT_EQ(platform::read_family_setting("VIDEO", "ALTURALETRA"), "");
}

// The marker in a value from the shipped file expands with the shipped PGMTALVEK, /opt/korlan, not
// the user's /home/x.
TEST_F(ConfigTest, PartialUserFileStillSpeaksWithTheShippedVoice) {
  // A user file holding only the screen: the voice keys and their folders
  // (with the marker) come from the shipped file and its PGMTALVEK.
  write(data_ini(),
        "[TALVEK]\nPGMTALVEK=/opt/korlan\n[SINTETIZADOR]\nDIFONES3=difbr\n"
        "[TRADUTOR]\nSONS=@/som\n");
  write(user_ini(), "[TALVEK]\nPGMTALVEK=/home/x\n[VIDEO]\nCORLETRA=3\n");
  EXPECT_EQ(platform::read_family_setting("SINTETIZADOR", "DIFONES3"), "difbr");
  EXPECT_EQ(platform::read_family_setting("TRADUTOR", "SONS"), "/opt/korlan/som");
}

// A lower-case talvek.ini in the start folder is found as well.
TEST_F(ConfigTest, LowerCaseFileNameIsFoundToo) {
  write(root / "start" / "talvek.ini", "[VIDEO]\nFONTE=lower\n");
  EXPECT_EQ(platform::read_family_setting("VIDEO", "FONTE"), "lower");
}

// An unset or empty XDG_CONFIG_HOME falls back to HOME/.config/talvek, and a trailing slash in
// XDG_CONFIG_HOME is dropped.
TEST_F(ConfigTest, UserFolderDefaultsToDotConfig) {
  ::unsetenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(platform::user_config_folder(), std::string(home) + "/.config/talvek");
  ::setenv("XDG_CONFIG_HOME", "", 1);
  EXPECT_EQ(platform::user_config_folder(), std::string(home) + "/.config/talvek");
  ::setenv("XDG_CONFIG_HOME", "/x/y/", 1);
  EXPECT_EQ(platform::user_config_folder(), "/x/y/talvek");
}

// "@/" expands to the PGMTALVEK folder wherever it appears. "a@b" and a trailing lone "@" stay as
// they are.
TEST_F(ConfigTest, MarkerWithProgramFolder) {
  write(user_ini(),
        "[TALVEK]\nPGMTALVEK=/opt/korlan\nNAVEGADOR=@/bin/nav @/x a@b @\n"
        "[TRADUTOR]\nDIRDIFONES=@/som/difones\nPLAIN=/usr/share\n");
  EXPECT_EQ(platform::read_family_setting("TRADUTOR", "DIRDIFONES"), "/opt/korlan/som/difones");
  EXPECT_EQ(platform::read_family_setting("TRADUTOR", "PLAIN"), "/usr/share");
  // Empty section means TALVEK; only "@/" is expanded inside the value.
  EXPECT_EQ(platform::read_family_setting("", "NAVEGADOR"),
            "/opt/korlan/bin/nav /opt/korlan/x a@b @");
}

// The start folder replaces the marker when PGMTALVEK is absent, empty, or itself begins with "@".
TEST_F(ConfigTest, MarkerWithoutProgramFolderUsesTheStartFolder) {
  const std::string start = (root / "start").string();
  write(user_ini(), "[TRADUTOR]\nSOM=@/som\n");
  EXPECT_EQ(platform::read_family_setting("TRADUTOR", "SOM"), start + "/som");
  write(user_ini(), "[TALVEK]\nPGMTALVEK=\n[TRADUTOR]\nSOM=@/som\n");
  EXPECT_EQ(platform::read_family_setting("TRADUTOR", "SOM"), start + "/som");
  write(user_ini(), "[TALVEK]\nPGMTALVEK=@/elsewhere\n[TRADUTOR]\nSOM=@/som\n");
  EXPECT_EQ(platform::read_family_setting("TRADUTOR", "SOM"), start + "/som");
}

// The inserted folder is not scanned again, so its own "@/" stays. A value that is only "@"
// becomes the folder, "x@" is unchanged, and "" stays "".
TEST_F(ConfigTest, InsertedFolderIsNotExpandedAgain) {
  EXPECT_EQ(platform::expand_family_marker("@/a/@/b", "/p@/q"), "/p@/q/a//p@/q/b");
  EXPECT_EQ(platform::expand_family_marker("@", "/p"), "/p");
  EXPECT_EQ(platform::expand_family_marker("x@", "/p"), "x@");
  EXPECT_EQ(platform::expand_family_marker("", "/p"), "");
}

// read_user_setting reads the user file alone, with no fallback to other files and no marker
// expansion.
TEST_F(ConfigTest, UserSettingReadsTheUserFileAlone) {
  write(start_ini(), "[TRADUTOR]\nDIRLETRAS=@/start\n");
  EXPECT_EQ(platform::read_user_setting("TRADUTOR", "DIRLETRAS", "dflt"), "dflt");
  write(user_ini(), "[TRADUTOR]\nDIRLETRAS=@/letras\n");
  EXPECT_EQ(platform::read_user_setting("TRADUTOR", "DIRLETRAS", "dflt"), "@/letras");
}

// data_root drops a trailing slash, and "" means the build's data root.
TEST_F(ConfigTest, DataRoot) {
  EXPECT_EQ(platform::data_root(), (root / "data").string());
  platform::config_set_data_root("/some/where/");
  EXPECT_EQ(platform::data_root(), "/some/where");
  platform::config_set_data_root("");
  // Without --data: the build's data root, which exists in a built tree.
  EXPECT_EQ(platform::data_root(), fs::path(TORVELIN_BUILD_DATA_ROOT).string());
}

// The data root of a program in a folder: beside it in a build tree, else
// <prefix>/share/torvelin for <prefix>/bin; found from /proc/self/exe.
TEST_F(ConfigTest, DataRootFromTheProgramsPlace) {
  // Only build/share/torvelin is made. A folder holding share/torvelin uses it; otherwise the data
  // root is the parent's share/torvelin, existing or not, so "/bin" gives "/share/torvelin".
  fs::create_directories(root / "build" / "share" / "torvelin");
  fs::create_directories(root / "prefix" / "bin");
  struct place_case {
    fs::path folder;  // the program's folder
    fs::path root;    // its data root
  };
  const place_case cases[] = {
      {root / "build", root / "build" / "share" / "torvelin"},
      {root / "prefix" / "bin", root / "prefix" / "share" / "torvelin"},
      {"/bin", "/share/torvelin"},
  };
  for (const place_case& c : cases) {
    EXPECT_EQ(platform::data_root_beside(c.folder.string()), c.root.string()) << c.folder;
  }
  // program_folder is the resolved folder of /proc/self/exe.
  EXPECT_EQ(fs::path(platform::program_folder()), fs::canonical("/proc/self/exe").parent_path());
}

// A family file met before the chosen one that cannot be read is named;
// a readable one, or none, names nothing.
TEST_F(ConfigTest, UnreadableFamilyFileIsNamed) {
  EXPECT_EQ(platform::unreadable_family_file(), "");
  // A link to nothing at the user file's place, met before the readable start file, is reported.
  fs::create_symlink(root / "no-such-file", user_ini());
  write(start_ini(), "[TRADUTOR]\nVELOCIDADE=2\n");
  EXPECT_EQ(platform::unreadable_family_file(), user_ini().string());
  fs::remove(user_ini());
  // A directory in that place is reported too.
  fs::create_directory(user_ini());
  EXPECT_EQ(platform::unreadable_family_file(), user_ini().string());
  // Once it is gone nothing is reported, and the start folder's file is chosen.
  fs::remove(user_ini());
  EXPECT_EQ(platform::unreadable_family_file(), "");
  EXPECT_EQ(platform::family_config_path(), start_ini().string());
}

// The data/TALVEK.INI in the source tree must hold these screen and braille values.
TEST_F(ConfigTest, ShippedDefaultHoldsTheScreenSections) {
  const std::string shipped = std::string(TORVELIN_SOURCE_DIR) + "/data/TALVEK.INI";
  EXPECT_EQ(platform::profile_read(shipped, "VIDEO", "CORLETRA"), "15");
  EXPECT_EQ(platform::profile_read(shipped, "VIDEO", "CANTOTELA"), "SIM");
  EXPECT_EQ(platform::profile_read(shipped, "BRAILLE", "MODO"), "0");
}

}  // namespace
