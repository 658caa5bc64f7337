// End-to-end: what the player, the system or a file can do must neither hang
// the game nor lose a game. A file-size limit during a save, a key script or
// an opening book that is no plain file, a saved game whose record is full,
// a save over a file the game did not write, an opponent's side file that
// never ends, the temporary files of killed writes.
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
  const game_e2e::run_result r = folder.run("e2e4<Enter>g<Enter>a.svx<Enter>e7e5<Enter><Esc>sn",
                                            "--no-sound", "ulimit -f 30; ");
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
  EXPECT_NE(r.screens[0].find("Livro de aberturas ausente."), std::string::npos) << r.screens[0];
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

// Saving over a file this program did not write asks first: "n" keeps the
// file and the ".adv" beside it byte for byte, a pipe and a link stay what
// they are; "s" replaces the file, and still leaves the ".adv", which is
// not a side file of this program, untouched.
TEST(HostileInput, SavingOverAnotherFileAsksAndNeverDeletesIt) {
  game_e2e::game_folder folder;
  const std::string letter = "Querida tia,\r\nseguem as fotos.\r\n";
  const std::string beside = "rascunho da carta\r\n";
  game_e2e::write_file(folder.path("carta.txt"), letter);
  game_e2e::write_file(folder.path("carta.adv"), beside);
  ASSERT_EQ(::mkfifo(folder.path("cano.svx").c_str(), 0600), 0);
  fs::create_symlink("carta.txt", folder.path("elo.svx"));
  game_e2e::run_result r = folder.run(
      "e2e4<Enter>g<Enter>carta.txt<Enter>ng<Enter>cano.svx<Enter>Ng<Enter>elo.svx<Enter><Esc>"
      "<Esc>sn");
  EXPECT_EQ(r.exit_code, 0) << r.error;
  const std::string screen = game_e2e::dialogue(r.last_screen());
  EXPECT_EQ(game_e2e::occurrences(screen, "O arquivo existe. Substituir?"), 3) << screen;
  EXPECT_EQ(game_e2e::occurrences(screen, "O arquivo foi mantido."), 3) << screen;
  EXPECT_EQ(screen.find("Jogo gravado"), std::string::npos) << screen;
  EXPECT_EQ(game_e2e::occurrences(r.speech, "phrase O arquivo existe\n"), 3) << r.speech;
  EXPECT_EQ(game_e2e::occurrences(r.speech, "phrase Substituir\n"), 3) << r.speech;
  EXPECT_EQ(game_e2e::read_file(folder.path("carta.txt")), letter);
  EXPECT_EQ(game_e2e::read_file(folder.path("carta.adv")), beside);
  EXPECT_TRUE(fs::is_fifo(folder.path("cano.svx")));
  EXPECT_TRUE(fs::is_symlink(folder.path("elo.svx")));

  // A yes replaces it; the side file beside it is not this program's and
  // stays, and the player is told.
  r = folder.run("e2e4<Enter>g<Enter>carta.txt<Enter>s<Esc>sn");
  EXPECT_EQ(r.exit_code, 0) << r.error;
  const std::string after = game_e2e::dialogue(r.last_screen());
  EXPECT_TRUE(in_order(after, {"O arquivo existe. Substituir? s\n", "carta.txt\n",
                               "O arquivo .adv n\xC3\xA3o foi usado: carta.adv\n"}))
      << after;
  EXPECT_EQ(game_e2e::read_file(folder.path("carta.txt")).size(), engine::state_image_size);
  EXPECT_EQ(game_e2e::read_file(folder.path("carta.adv")), beside);

  // The game it wrote is replaced again without a question.
  r = folder.run("d2d4<Enter>g<Enter>carta.txt<Enter><Esc>sn");
  EXPECT_EQ(game_e2e::dialogue(r.last_screen()).find("Substituir"), std::string::npos)
      << r.last_screen();
}

// Under strict confirmations only S, s or Enter replaces another file; a
// stray key is refused and the question asked again.
TEST(HostileInput, StrictConfirmationsAskStrictlyBeforeReplacing) {
  game_e2e::game_folder folder;
  game_e2e::write_file(folder.path("TALVEK.INI"),
                       std::string(game_e2e::talvek_ini) +
                           "[XADREZ]\r\nCOMPUTADOR=\r\nCONFIRMACAO=estrita\r\nNOVAPARTIDA=N\r\n");
  game_e2e::write_file(folder.path("notas.txt"), "notas\r\n");
  const game_e2e::run_result r = folder.run("e2e4<Enter>g<Enter>notas.txt<Enter>xn<Esc>sn");
  const std::string screen = game_e2e::dialogue(r.last_screen());
  EXPECT_EQ(game_e2e::occurrences(screen, "O arquivo existe. Substituir? "), 2) << screen;
  EXPECT_TRUE(in_order(screen, {"Substituir? x\n", "Substituir? n\n", "O arquivo foi mantido.\n"}))
      << screen;
  EXPECT_EQ(game_e2e::read_file(folder.path("notas.txt")), "notas\r\n");
}

// The opponent's side file that is a pipe or /dev/zero: the restore and the
// save at a level go on at once, say so, and leave it as it is.
TEST(HostileInput, OpponentSideFileThatNeverEndsIsLeftAlone) {
  for (const bool pipe : {true, false}) {
    game_e2e::game_folder folder;
    game_e2e::write_file(folder.path("TALVEK.INI"),
                         std::string(game_e2e::talvek_ini) + game_e2e::paused_one_game +
                             "[TORVELIN]\r\nPROGRAMA=/nonexistent/engine\r\nNIVEL=clube\r\n");
    game_e2e::run_result r = folder.run("e2e4<Enter>g<Enter>a.svx<Enter><Esc>sn");
    ASSERT_NE(game_e2e::read_file(folder.path("a.adv")).find("NIVEL=clube"), std::string::npos)
        << game_e2e::read_file(folder.path("a.adv"));
    fs::remove(folder.path("a.adv"));
    if (pipe) {
      ASSERT_EQ(::mkfifo(folder.path("a.adv").c_str(), 0600), 0);
    } else {
      fs::create_symlink("/dev/zero", folder.path("a.adv"));
    }
    r = folder.run("r<Enter>a.svx<Enter>g<Enter>b.svx<Enter>g<Enter>a.svx<Enter><Esc>sn");
    EXPECT_EQ(r.exit_code, 0) << (pipe ? "pipe " : "zero ") << r.error;
    const std::string screen = game_e2e::dialogue(r.last_screen());
    EXPECT_TRUE(in_order(screen, {"Jogo restaurado: ", "a.svx\n", "n\xC3\xA3o foi usado: a.adv\n",
                                  "b.svx\n", "a.svx\n", "n\xC3\xA3o foi usado: a.adv\n"}))
        << screen;
    EXPECT_EQ(pipe ? fs::is_fifo(folder.path("a.adv")) : fs::is_symlink(folder.path("a.adv")),
              true);
  }
}

// Temporary files that killed writes left: the player's settings folder is
// swept at start, a save's folder at every save of any name; a file that
// only looks like one (another program's name) stays.
TEST(HostileInput, StaleTemporaryFilesAreSweptAtStartAndAtAnySave) {
  game_e2e::game_folder folder;
  const fs::path settings = folder.path("cfg") / "talvek";
  fs::create_directories(settings);
  game_e2e::write_file(settings / ".TALVEK.INI.torvelin-Ab12Cd", "[TRADUTOR]\r\n");
  game_e2e::write_file(folder.path(".a.svx.torvelin-Zz09xx"), std::string(100, '\1'));
  game_e2e::write_file(folder.path(".a.svx.Zz09xx"), std::string(100, '\1'));
  game_e2e::write_file(folder.path(".notes.txt.Ab12Cd"), "not ours");
  const game_e2e::run_result r = folder.run("e2e4<Enter>g<Enter>b.svx<Enter><Esc>sn");
  EXPECT_EQ(r.exit_code, 0) << r.error;
  EXPECT_FALSE(fs::exists(settings / ".TALVEK.INI.torvelin-Ab12Cd"));
  EXPECT_FALSE(fs::exists(folder.path(".a.svx.torvelin-Zz09xx")));
  EXPECT_TRUE(fs::exists(folder.path(".a.svx.Zz09xx"))) << "an older name of another save";
  EXPECT_TRUE(fs::exists(folder.path(".notes.txt.Ab12Cd")));
  EXPECT_TRUE(fs::exists(folder.path("b.svx")));
}

// A voice data file behind which stands /dev/zero or a pipe (a data root of
// --data): the start ends at once with a Portuguese sentence that names it,
// never waits nor fills the memory.
TEST(HostileInput, VoiceDataThatNeverEndsStopsTheStartWithAReason) {
  struct voice_case {
    const char* file;    // in som/difones
    const char* reason;  // what standard error says
  };
  const voice_case cases[] = {
      {"difbr.IND",
       "A voz embutida n\xC3\xA3o p\xC3\xB4"
       "de ser lida: "},
      {"regras.rgr",
       "A voz embutida n\xC3\xA3o p\xC3\xB4"
       "de ler as regras de pron\xC3\xBAncia"},
      {"portug.exc",
       "A voz embutida n\xC3\xA3o p\xC3\xB4"
       "de ler as regras de pron\xC3\xBAncia"},
  };
  for (const voice_case& c : cases) {
    for (const bool pipe : {false, true}) {
      game_e2e::game_folder folder;
      folder.use_no_book();
      // The voice's folder a copy of links, one file replaced.
      const fs::path som = folder.dir() / "data" / "som";
      const fs::path real = fs::canonical(som);
      fs::remove(som);
      fs::create_directories(som / "difones");
      for (const auto& entry : fs::directory_iterator(real)) {
        if (entry.path().filename() != "difones") {
          fs::create_symlink(entry.path(), som / entry.path().filename());
        }
      }
      for (const auto& entry : fs::directory_iterator(real / "difones")) {
        fs::create_symlink(entry.path(), som / "difones" / entry.path().filename());
      }
      const fs::path target = som / "difones" / c.file;
      fs::remove(target);
      if (pipe) {
        ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0);
      } else {
        fs::create_symlink("/dev/zero", target);
      }
      const game_e2e::run_result r = folder.run("<Esc>sn");
      EXPECT_EQ(r.exit_code, 2) << c.file << (pipe ? " pipe" : " zero");
      EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.file << "\n" << r.error;
      EXPECT_NE(r.error.find("n\xC3\xA3o \xC3\xA9 um arquivo comum"), std::string::npos) << r.error;
    }
  }
}

}  // namespace
