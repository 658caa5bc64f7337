// Fixture of the option and file chooser tests: a headless console on the
// virtual clock driven by a key script, no sound, the speech log in a
// scratch folder that is also the current folder during the test.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/screen.h"
#include "console/screen_settings.h"
#include "console/text_streams.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/cmdline.h"
#include "platform/keyscript.h"
#include "speech/speaker.h"
#include "speech/speech_log.h"
#include "tests/support/console_fixture.h"
#include "tests/support/headless_console.h"
#include "tests/support/in_order.h"

class ChooserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char buffer[PATH_MAX];
    old_folder_ = ::getcwd(buffer, sizeof buffer) ? buffer : ".";
    std::string tmpl =
        (std::filesystem::temp_directory_path() / "torvelin-chooser-XXXXXX").string();
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    ASSERT_NE(::mkdtemp(name.data()), nullptr);
    dir_ = name.data();
    ASSERT_EQ(::chdir(dir_.c_str()), 0);
    console::console_shutdown();
    console::set_console_exit_hook(&throwing_exit);
    config.write_ini("");
    start_headless_console();
    ASSERT_TRUE(speech::speech_log_open((dir_ / "speech.log").string()));
  }
  void TearDown() override {
    platform::keyscript_stop();
    while (console::key_queue_count() > 0) console::wait_key();
    speech::speech_log_close();
    platform::audio_end();
    console::console_shutdown();
    if (::chdir(old_folder_.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << old_folder_;
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  // Keys typed when the program next waits for a key.
  void script(const std::string& keys) {
    std::vector<platform::key_step> steps;
    std::string error;
    ASSERT_TRUE(platform::parse_key_script(keys, steps, error)) << error;
    platform::keyscript_start(std::move(steps));
  }
  // The speech log so far, one event a line.
  std::string speech() {
    speech::speech_log_close();
    std::ifstream in(dir_ / "speech.log", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    speech::speech_log_open((dir_ / "speech.log").string());
    return s.str();
  }
  static uint8_t attr_cell(int column, int row) {
    return console::console_attrs()[(row - 1) * console::screen_columns + (column - 1)];
  }
  const std::filesystem::path& dir() const { return dir_; }

  config_folder config;

 private:
  std::string old_folder_;
  std::filesystem::path dir_;
};
