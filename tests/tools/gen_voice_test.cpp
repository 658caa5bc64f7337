// The voice generator refuses data that would make it write outside its
// folders or hand espeak-ng an option: a sound name with a path in it, a text
// starting with "-".
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(GenVoice, RefusesSoundNamesOutsideTheLettersFolderAndOptionTexts) {
  // One line of sounds.txt each.
  const char* const lines[] = {
      "../fora\tol\xC3\xA1",
      "sub/x\tol\xC3\xA1",
      "/tmp/x\tol\xC3\xA1",
      ".oculto\tol\xC3\xA1",
      "_33\t-w fora.wav",
      "_33\t--version",
      "_33\t",
  };
  const fs::path dir = fs::path(testing::TempDir()) / "torvelin-gen-voice";
  for (const char* line : lines) {
    fs::remove_all(dir);
    fs::create_directories(dir / "out" / "letras");
    { std::ofstream(dir / "sounds.txt") << "# test\n" << line << "\n"; }
    const std::string cmd = std::string("cd '") + dir.string() + "' && '" + TORVELIN_BINARY_DIR +
                            "/tools/gen_voice' --units '" + TORVELIN_SOURCE_DIR +
                            "/data/units.txt' --sounds sounds.txt --letters out/letras "
                            "--diphones out/difones --database difbr --jobs 1 2>err >/dev/null";
    const int status = std::system(cmd.c_str());
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1) << line;
    std::ifstream err(dir / "err");
    std::stringstream text;
    text << err.rdbuf();
    EXPECT_NE(text.str().find("bad sound line"), std::string::npos) << text.str();
    // Nothing was made, inside the folders or beside them.
    EXPECT_FALSE(fs::exists(dir / "fora.wav")) << line;
    EXPECT_FALSE(fs::exists(dir / "out" / "difones")) << line;
    EXPECT_TRUE(fs::is_empty(dir / "out" / "letras")) << line;
  }
  fs::remove_all(dir);
}

}  // namespace
