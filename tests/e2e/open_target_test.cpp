// End to end: F12 in the game's line editor hands the word under the cursor
// to the opener found in PATH, as one argument and without a shell.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/e2e/game_run.h"

using namespace game_e2e;

TEST(OpenTargetInGame, F12HandsTheWordToTheOpener) {
  game_folder folder;
  const fs::path bin = folder.path("bin");
  fs::create_directories(bin);
  const fs::path record = folder.path("argv.txt");
  // The recording opener: its arguments, one a line.
  write_file(bin / "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record.string() +
                                   ".part'\n/bin/mv '" + record.string() + ".part' '" +
                                   record.string() + "'\n");
  fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  const std::string old_path = getenv("PATH") ? getenv("PATH") : "";
  setenv("PATH", (bin.string() + ":" + old_path).c_str(), 1);
  // The word typed, F12 on it, Esc gives the line up; then Esc at the prompt.
  const run_result r = folder.run("a;touch${IFS}INJECTED<Home><F12><Esc>");
  setenv("PATH", old_path.c_str(), 1);
  for (int i = 0; i < 500 && !fs::exists(record); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(read_file(record), "a;touch${IFS}INJECTED\n");
  EXPECT_FALSE(fs::exists(folder.path("INJECTED")));
  EXPECT_EQ(r.exit_code, 255) << r.error;
}

TEST(OpenTargetInGame, AFailureIsSilentButWrittenToTheDebugLog) {
  game_folder folder;
  fs::create_directories(folder.path("vazio"));
  const std::string old_path = getenv("PATH") ? getenv("PATH") : "";
  setenv("PATH", folder.path("vazio").c_str(), 1);
  // "d" switches the debug log on; F12 finds no opener; Esc gives the line up.
  const run_result r = folder.run("d<Enter>notas.txt<F12><Esc>");
  setenv("PATH", old_path.c_str(), 1);
  EXPECT_EQ(read_file(folder.path("torvelin.dbg")),
            "open: xdg-open: No such file or directory\r\n");
  EXPECT_EQ(r.speech.find("buzz"), std::string::npos) << r.speech;
  EXPECT_EQ(r.exit_code, 255) << r.error;
}
