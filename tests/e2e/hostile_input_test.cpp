// End-to-end: what the player, the system or a file can do must neither hang
// the game nor lose a game. A file-size limit during a save, a key script or
// an opening book that is no plain file, a saved game whose record is full.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/saved_image.h"
#include "engine/state.h"
#include "tests/e2e/game_run.h"
#include "tests/support/engine_test_util.h"

namespace {

namespace fs = std::filesystem;

TEST(HostileInput, SaveBeyondTheFileSizeLimitSaysWriteErrorAndGoesOn) {
  game_e2e::game_folder folder;
  // 30 blocks: the saved game (43,232 bytes) does not fit, the logs do.
  const game_e2e::run_result r =
      folder.run("e2e4<Enter>g<Enter>a.svx<Enter>e7e5<Enter><Esc>sn", "--no-sound", "ulimit -f 30; ");
  EXPECT_EQ(r.exit_code, 0) << r.error;
  EXPECT_TRUE(in_order(game_e2e::dialogue(r.last_screen()),
                       {"a.svx\nErro ao gravar\n", "Pretas jogam> e7e5\n"}))
      << r.last_screen();
  EXPECT_NE(r.speech.find("phrase Erro ao gravar\n"), std::string::npos);
  for (const fs::directory_entry& e : fs::directory_iterator(folder.dir()))
    EXPECT_EQ(e.path().filename().string().find(".a.svx"), std::string::npos) << e.path();
  EXPECT_FALSE(fs::exists(folder.path("a.svx")));
}

TEST(HostileInput, KeyScriptThatIsNoPlainFileEndsWithCodeTwo) {
  game_e2e::game_folder folder;
  fs::create_directory(folder.path("folder"));
  ASSERT_EQ(mkfifo(folder.path("pipe").c_str(), 0600), 0);
  for (const std::string& keys :
       {std::string("/dev/zero"), folder.path("pipe").string(), folder.path("folder").string()}) {
    const std::string cmd = "timeout 60 '" + std::string(TORVELIN_BINARY_DIR) +
                            "/torvelin' --headless --no-sound --keys '" + keys + "' 2>'" +
                            folder.path("err").string() + "' >/dev/null";
    const int status = std::system(cmd.c_str());
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 2) << keys;
    const std::string error = game_e2e::read_file(folder.path("err"));
    EXPECT_NE(error.find("is not a plain file"), std::string::npos) << error;
  }
}

TEST(HostileInput, OpeningBookThatNeverEndsIsAMissingBook) {
  game_e2e::game_folder folder;
  folder.use_no_book();
  fs::create_symlink("/dev/zero", folder.dir() / "data" / "book.txt");
  const game_e2e::run_result r = folder.run("<Dump>j<Enter><Dump>");
  ASSERT_GE(r.screens.size(), 2u) << r.error;
  EXPECT_NE(r.screens[0].find("Opening book missing."), std::string::npos) << r.screens[0];
  // The computer still plays (from its search).
  EXPECT_NE(game_e2e::dialogue(r.screens[1]).find("Meu jogo:"), std::string::npos) << r.screens[1];
}

TEST(HostileInput, SavedGameWithAFullRecordEndsWhenLoaded) {
  // 400 half-moves of knights going back and forth, saved as the game saves.
  engine_test::start_engine();
  const char* dance[4] = {"g1f3", "b8c6", "f3g1", "c6b8"};
  for (int i = 0; i < engine::game_record_size; ++i) ASSERT_TRUE(engine_test::play(dance[i % 4]));
  std::string image(engine::state_image_size, '\0');
  engine::save_state_image(reinterpret_cast<uint8_t*>(image.data()));
  game_e2e::game_folder folder;
  game_e2e::write_file(folder.path("full.svx"), image);

  const game_e2e::run_result r = folder.run("r<Enter>full.svx<Enter>n");
  EXPECT_EQ(r.exit_code, 0) << r.error;
  EXPECT_NE(r.last_screen().find("Limite de lances atingido: empate."), std::string::npos)
      << r.last_screen();
  EXPECT_NE(r.speech.find("phrase Limite de lances atingido"), std::string::npos) << r.speech;
  EXPECT_EQ(r.speech.find("phrase Movimento ilegal"), std::string::npos);
}

}  // namespace
