// The console options and the choice of the display backend.
#include "platform/cmdline.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

// With both flags false, parse_console_options fills every field from its option and returns 0.
// The value options (--keys, --screen-dump, --speech-log, --audio-capture, --data) each take the
// next word as their value.
TEST(CoreCmdline, EveryOption) {
  platform::console_options o;
  std::string error;
  ASSERT_EQ(platform::parse_console_options(
                {"--terminal", "--keys", "k.txt", "--screen-dump", "d.txt", "--speech-log", "s.log",
                 "--audio-capture", "a.wav", "--no-sound", "--data", "/d"},
                false, false, o, error),
            0)
      << error;
  // --terminal sets the display choice, which later goes to resolve_display_choice in place of the
  // environment guess.
  EXPECT_EQ(o.display, platform::display_choice::terminal);
  EXPECT_EQ(o.keys_file, "k.txt");
  EXPECT_EQ(o.screen_dump_file, "d.txt");
  EXPECT_EQ(o.speech_log_file, "s.log");
  EXPECT_EQ(o.audio_capture_file, "a.wav");
  EXPECT_TRUE(o.no_sound);
  EXPECT_EQ(o.data_dir, "/d");
}

// With both flags false, each of these lists returns 2. That covers an unknown option, a value
// option with no value, a free word, --help, --version, a single-dash word and --fen. The error
// must be non-empty, one line, and name the first word.
TEST(CoreCmdline, ErrorsAreOneLineWithCode2) {
  const std::vector<std::vector<std::string>> bad = {
      {"--bogus"}, {"--keys"}, {"stray"}, {"--help"}, {"--version"}, {"-x"}, {"--fen", "8/8"}};
  for (const auto& args : bad) {
    platform::console_options o;
    std::string error;
    EXPECT_EQ(platform::parse_console_options(args, false, false, o, error), 2) << args[0];
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find('\n'), std::string::npos);
    EXPECT_NE(error.find(args[0]), std::string::npos) << error;
  }
}

// Both flags true: --help and --version only set their fields, a free word goes to rest, and
// --window sets the display.
TEST(CoreCmdline, HelpVersionAndRestWhenAllowed) {
  platform::console_options o;
  std::string error;
  ASSERT_EQ(platform::parse_console_options({"--help", "--version", "file.svx", "--window"}, true,
                                            true, o, error),
            0);
  EXPECT_TRUE(o.help);
  EXPECT_TRUE(o.version);
  EXPECT_EQ(o.rest, (std::vector<std::string>{"file.svx"}));
  EXPECT_EQ(o.display, platform::display_choice::window);
  // With only the second flag true, --fen is taken, and its value is the whole next word, spaces
  // included. With both flags false the same option is refused above.
  ASSERT_EQ(
      platform::parse_console_options({"--fen", "8/8/8/8/8/8/8/K6k w - -"}, false, true, o, error),
      0);
  EXPECT_EQ(o.fen, "8/8/8/8/8/8/8/K6k w - -");
  // Even where --fen is allowed, a missing value is still code 2.
  EXPECT_EQ(platform::parse_console_options({"--fen"}, false, true, o, error), 2);
}

// Runs parse_program_options; the texts written come back in out / err.
int program(const std::vector<std::string>& args, std::string& out, std::string& err) {
  char* out_buf = nullptr;
  char* err_buf = nullptr;
  size_t out_len = 0, err_len = 0;
  // open_memstream buffers are only complete after fclose, so both streams are closed before their
  // text is copied out. The buffers are then freed here.
  FILE* o = open_memstream(&out_buf, &out_len);
  FILE* e = open_memstream(&err_buf, &err_len);
  platform::console_options options;
  // parse_program_options prints help and version to the first stream and refusals to the second,
  // and its return value is the exit code.
  const int code = platform::parse_program_options(args, options, o, e);
  std::fclose(o);
  std::fclose(e);
  out.assign(out_buf, out_len);
  err.assign(err_buf, err_len);
  std::free(out_buf);
  std::free(err_buf);
  return code;
}

TEST(CoreCmdline, ProgramHelpVersionAndErrors) {
  std::string out, err;
  EXPECT_EQ(program({"--version"}, out, err), 0);
  // The version text is the program name, a space, TORVELIN_VERSION and one newline.
  EXPECT_EQ(out, std::string("torvelin ") + TORVELIN_VERSION + "\n");
  EXPECT_EQ(program({"--help"}, out, err), 0);
  EXPECT_NE(out.find("--screen-dump ARQUIVO"), std::string::npos);
  EXPECT_NE(out.find("--version"), std::string::npos);
  EXPECT_NE(out.find("--fen FEN"), std::string::npos);
  // An unknown option: code 2, nothing on the output stream, and exactly one line on the error
  // stream naming the word.
  EXPECT_EQ(program({"--bogus"}, out, err), 2);
  EXPECT_EQ(out, "");
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
  EXPECT_NE(err.find("--bogus"), std::string::npos);
  // The program's own refusals are in Portuguese.
  const std::pair<std::vector<std::string>, std::string> refusals[] = {
      {{"--bogus"}, "torvelin: op\u00e7\u00e3o desconhecida: --bogus (veja torvelin --help)\n"},
      {{"game.svx"}, "torvelin: argumento inesperado: game.svx (veja torvelin --help)\n"},
      {{"--data"},
       "torvelin: a op\u00e7\u00e3o --data precisa de um valor (veja torvelin --help)\n"},
      {{"--voice", "x"},
       "torvelin: --voice aceita builtin, portugues, espeak ou speechd, n\u00e3o x (veja torvelin "
       "--help)\n"},
  };
  // Each refusal must match its full line exactly, ending with the pointer to --help.
  for (const auto& [args, line] : refusals) {
    EXPECT_EQ(program(args, out, err), 2) << args[0];
    EXPECT_EQ(err, line);
  }
  // A free word is refused by the program parser.
  EXPECT_EQ(program({"game.svx"}, out, err), 2);
  // Valid options with nothing to print return -1 and write nothing to either stream.
  EXPECT_EQ(program({"--headless", "--no-sound"}, out, err), -1);
  EXPECT_EQ(out + err, "");
}

// Without --terminal or --window the choice follows the environment. With neither DISPLAY nor
// WAYLAND_DISPLAY it is the terminal; either one alone gives the window. A keys file turns the
// guess into headless, an explicit display choice wins over the keys file, and an empty DISPLAY
// counts as unset.
TEST(CoreCmdline, BackendChoice) {
  platform::console_options o;
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  EXPECT_EQ(platform::resolve_display_choice(o), platform::display_choice::terminal);
  ::setenv("WAYLAND_DISPLAY", "wayland-0", 1);
  EXPECT_EQ(platform::resolve_display_choice(o), platform::display_choice::window);
  ::unsetenv("WAYLAND_DISPLAY");
  ::setenv("DISPLAY", ":0", 1);
  EXPECT_EQ(platform::resolve_display_choice(o), platform::display_choice::window);
  o.keys_file = "k.txt";
  EXPECT_EQ(platform::resolve_display_choice(o), platform::display_choice::headless);
  o.display = platform::display_choice::terminal;
  EXPECT_EQ(platform::resolve_display_choice(o), platform::display_choice::terminal);
  ::setenv("DISPLAY", "", 1);
  o = platform::console_options{};
  EXPECT_EQ(platform::resolve_display_choice(o), platform::display_choice::terminal);
}

// The headless display reports key releases and always has focus.
TEST(CoreCmdline, HeadlessIsCreatedWhenAsked) {
  platform::console_options o;
  o.display = platform::display_choice::headless;
  auto d = platform::create_display(o);
  ASSERT_NE(d, nullptr);
  EXPECT_STREQ(d->name(), "headless");
  EXPECT_TRUE(d->can_report_key_up());
  EXPECT_TRUE(d->has_focus());
}

}  // namespace

namespace {

// --voice takes exactly the four names shown, stored as given. A missing, unknown or empty value
// returns 2 with an error naming --voice, even when free words are allowed.
TEST(CoreCmdline, VoiceTakesTheFourVoicesOnly) {
  for (const char* voice : {"builtin", "portugues", "espeak", "speechd"}) {
    platform::console_options o;
    std::string error;
    ASSERT_EQ(platform::parse_console_options({"--voice", voice}, false, false, o, error), 0)
        << error;
    EXPECT_EQ(o.voice, voice);
  }
  for (const std::vector<std::string>& bad :
       std::vector<std::vector<std::string>>{{"--voice"}, {"--voice", "sapi"}, {"--voice", ""}}) {
    platform::console_options o;
    std::string error;
    EXPECT_EQ(platform::parse_console_options(bad, true, false, o, error), 2);
    EXPECT_NE(error.find("--voice"), std::string::npos) << error;
  }
}

// After "--" every word, including option-like ones and a second "--", goes to rest unchanged and
// sets nothing. Here --voice stays empty.
TEST(CoreCmdline, DoubleDashMakesEveryLaterWordText) {
  platform::console_options o;
  std::string error;
  ASSERT_EQ(platform::parse_console_options({"--no-sound", "--", "-5", "--voice", "--"}, true,
                                            false, o, error),
            0)
      << error;
  EXPECT_TRUE(o.no_sound);
  EXPECT_EQ(o.voice, "");
  EXPECT_EQ(o.rest, (std::vector<std::string>{"-5", "--voice", "--"}));
  // Without free text, "--" is an unknown option like any other.
  EXPECT_EQ(platform::parse_console_options({"--"}, false, false, o, error), 2);
}

}  // namespace

// The braille choice is "settings" unless asked otherwise, and a later option overrides an earlier
// one: "--braille --no-braille" ends as off.
TEST(CoreCmdline, BrailleDisplayForOneRun) {
  const std::pair<std::vector<std::string>, platform::braille_choice> cases[] = {
      {{}, platform::braille_choice::settings},
      {{"--braille"}, platform::braille_choice::on},
      {{"--no-braille"}, platform::braille_choice::off},
      {{"--braille", "--no-braille"}, platform::braille_choice::off},
  };
  for (const auto& [args, choice] : cases) {
    platform::console_options o;
    std::string error;
    ASSERT_EQ(platform::parse_console_options(args, false, false, o, error), 0) << error;
    EXPECT_EQ(o.braille, choice) << args.size();
  }
}
