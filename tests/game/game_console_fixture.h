// A headless console with the catalogue's announcements recorded, an
// engine at the start position and the game running: the in-process
// fixture of the game's tests.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/screen.h"
#include "game/board_questions.h"
#include "game/turn_loop.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/cmdline.h"
#include "platform/config.h"
#include "tests/game/speech_recorder.h"
#include "tests/support/engine_test_util.h"
#include "tests/support/headless_console.h"

namespace game_test {

[[noreturn]] inline void throwing_exit(int code) {
  throw code;
}

class game_console : public ::testing::Test {
 protected:
  void SetUp() override {
    console::console_shutdown();
    console::set_console_exit_hook(&throwing_exit);
    start_headless_console();
    engine_test::start_engine();
    game::clock_restart();
    record_speech();
    game::set_game_running(true);
  }
  void TearDown() override {
    platform::audio_end();
    console::console_shutdown();
    platform::config_set_data_root("");
    if (!folder_.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(folder_, ec);
    }
  }
  // Starts the program from a scratch folder whose TALVEK.INI holds these
  // lines (and no user folder), so the game's settings come from them and,
  // for the keys they lack, from the shipped file; without_shipped: from
  // them alone (the data root is an empty folder).
  void use_family_file(const std::string& lines, bool without_shipped = false) {
    if (!folder_.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(folder_, ec);
    }
    std::string tmpl = (std::filesystem::temp_directory_path() / "torvelin-game-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) return;
    folder_ = tmpl;
    std::ofstream(folder_ / "TALVEK.INI", std::ios::binary) << lines;
    ::setenv("XDG_CONFIG_HOME", (folder_ / "cfg").c_str(), 1);
    platform::config_set_start_folder(folder_.string());
    platform::config_set_data_root("");
    if (without_shipped) {
      std::filesystem::create_directory(folder_ / "data");
      platform::config_set_data_root((folder_ / "data").string());
    }
  }
  // The scratch start folder of use_family_file (empty before).
  const std::filesystem::path& folder() const { return folder_; }
  // The texts written through the catalogue (line ends dropped).
  static std::vector<std::string> written() {
    std::vector<std::string> out;
    for (const std::string& e : recorder().events) {
      if (e.rfind("write:", 0) != 0) continue;
      std::string t = e.substr(6);
      while (t.size() >= 2 && t.compare(t.size() - 2, 2, "\r\n") == 0) t.resize(t.size() - 2);
      if (!t.empty()) out.push_back(t);
    }
    return out;
  }
  static bool wrote(const std::string& text) {
    const std::vector<std::string> w = written();
    return std::find(w.begin(), w.end(), text) != w.end();
  }
  // The texts spoken (keys said by their text, literals as given).
  static std::vector<std::string> spoken() {
    std::vector<std::string> out;
    for (const std::string& e : recorder().events) {
      if (e.rfind("text:", 0) == 0) out.push_back(e.substr(5));
    }
    return out;
  }

 private:
  std::filesystem::path folder_;  // the scratch start folder, if any
};

}  // namespace game_test
