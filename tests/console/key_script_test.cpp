// The console driven by a key script on the headless display: when keys go
// in, dumps, the end of the script, and the message box on the console.
#include <fstream>
#include <sstream>
#include <string>

#include "console/keyboard.h"
#include "console/screen.h"
#include "console/text_streams.h"
#include "platform/display_headless.h"
#include "platform/keyscript.h"
#include "platform/msgbox.h"
#include "tests/support/console_fixture.h"

namespace {

class Script : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    console::console_use_backend(platform::display_headless_create());
    display = nullptr;
    create();
  }
  void start(const std::string& text) {
    std::vector<platform::key_step> steps;
    std::string error;
    ASSERT_TRUE(platform::parse_key_script(text, steps, error)) << error;
    platform::keyscript_start(steps);
  }
  // Runs f and returns the exit code it ended the program with (-1: it returned).
  template <typename F>
  int exit_code_of(F f) {
    try {
      f();
    } catch (const program_ended& e) {
      return e.code;
    }
    return -1;
  }
};

TEST_F(Script, KeysWaitForTheProgramToAsk) {
  start("ab");
  // Polling does not take untimed keys: the program is not waiting.
  EXPECT_FALSE(console::key_available());
  console::pause_ms(1000);
  EXPECT_FALSE(console::key_available());
  EXPECT_EQ(console::wait_key(), 'a');
  EXPECT_EQ(console::key_queue_count(), 0);
  EXPECT_EQ(console::wait_key(), 'b');
}

TEST_F(Script, KeyAfterAWaitIsTypedAheadOnTime) {
  start("a<Wait:300>x");
  EXPECT_EQ(console::wait_key(), 'a');
  const int64_t t0 = platform::clock_ms();
  int polls = 0;
  while (!console::key_available()) {
    console::pause_ms(50);
    ++polls;
  }
  EXPECT_EQ(platform::clock_ms() - t0, 300);
  EXPECT_EQ(polls, 6);
  EXPECT_EQ(console::wait_key(), 'x');
}

TEST_F(Script, AKeyWaitJumpsVirtualTimeToTheNextKey) {
  start("<Wait:5000><F9>");
  const int64_t t0 = platform::clock_ms();
  EXPECT_EQ(console::wait_key(), 0);
  EXPECT_EQ(console::wait_key(), console::key::f9);
  EXPECT_EQ(platform::clock_ms() - t0, 5000);
}

TEST_F(Script, TimeGoesOnPastAStepThatIsDueButNotTaken) {
  // While the program waits for something else than a key (its speech
  // playing out on the virtual clock), neither a wait at the end of the
  // script nor a dump that is due (taken only at a key wait) may stop time.
  for (const char* text : {"a<Wait:300>", "a<Wait:100><Dump>b"}) {
    start(text);
    EXPECT_EQ(console::wait_key(), 'a') << text;
    const int64_t t0 = platform::clock_ms();
    for (int i = 0; i < 1000 && platform::clock_ms() - t0 < 500; ++i) console::wait_for_message(10);
    EXPECT_GE(platform::clock_ms() - t0, 500) << text;
    platform::keyscript_stop();
  }
}

TEST_F(Script, ExhaustedScriptEndsWith255AndDumpsTheLastScreen) {
  const std::string dump_path = (config.path() / "dump.txt").string();
  std::string error;
  ASSERT_TRUE(platform::screen_dump_open(dump_path, error)) << error;
  start("x<Dump>");
  console::console_output("Sua vez: ");
  console::console_write_char(console::wait_key());
  console::console_output("\r\nfim");
  EXPECT_EQ(exit_code_of([] { console::wait_key(); }), 255);
  std::ifstream in(dump_path);
  std::stringstream s;
  s << in.rdbuf();
  const std::string screen1 = "Sua vez: x\nfim\n" + std::string(23, '\n') + "--\n";
  EXPECT_EQ(s.str(), screen1 + screen1);
}

TEST_F(Script, NoScriptOnHeadlessEndsAtTheFirstKeyWait) {
  EXPECT_FALSE(console::key_available());
  EXPECT_EQ(exit_code_of([] { console::wait_key(); }), 255);
}

TEST_F(Script, MessageBoxOnTheConsoleWaitsForEnter) {
  start("ab<Enter>c");
  platform::show_message_box("Erro", "arquivo \xE9 inv\xE1lido");
  EXPECT_EQ(grid_row_text(2), "Erro: arquivo \xE9 inv\xE1lido");
  EXPECT_EQ(console::wait_key(), 'c');  // keys before Enter were consumed by the box
}

TEST_F(Script, ChordsFromTheScriptReachTheBrailleHandlers) {
  start("<Ctrl+Alt+F11><Chord:fd><Chord:_fsj>q");
  EXPECT_EQ(exit_code_of([] {
              // The mode key queues nothing: the wait goes on to the chord.
              EXPECT_EQ(console::wait_key(), 'b');
              EXPECT_EQ(console::wait_key(), console::key::enter);
              EXPECT_EQ(console::wait_key(), ' ');
            }),
            -1);
  EXPECT_EQ(console::braille_mode(), 1);
}

}  // namespace
