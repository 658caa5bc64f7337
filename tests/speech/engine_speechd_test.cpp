// The speech-dispatcher bridge against a private daemon that the test starts
// on its own socket (espeak-ng module, no sound card) and always ends.
#include "speech/engine_speechd.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "speech/engines.h"
#include "speech/speed_steps.h"
#include "tests/support/speaker_fixture.h"
#include "tests/support/speechd_daemon.h"

namespace speech_test {
namespace {

// Polls busy for at most ms of real time; whether it became false.
bool falls_silent(int ms) {
  // The deadline is on the steady clock, so clock changes do not stretch or cut the wait. The
  // check comes before each 5 ms sleep, which means an engine that is already idle returns true at
  // once.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until) {
    if (!speech::speechd_engine_busy()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

// The long text (40 sentences) keeps the voice busy past the stop call. Stop must clear busy
// before it returns, and the daemon must then still accept and finish new speech. After end, speak
// must refuse.
TEST(SpeechDispatcher, SpeaksIsBusyUntilTheEndAndStopsAtOnce) {
  if (!speech::speechd_engine_built())
    GTEST_SKIP() << "speech-dispatcher is not part of this build";
  speechd_test::private_daemon daemon;
  // Without a private daemon the test is skipped, with the daemon's own reason, rather than
  // failed.
  if (!daemon.ready()) GTEST_SKIP() << daemon.why();
  ASSERT_TRUE(speech::speechd_engine_start(0, 0, 0, speech::default_speed_step))
      << speech::speechd_engine_error();
  EXPECT_FALSE(speech::speechd_engine_busy());
  ASSERT_TRUE(speech::speechd_engine_speak("Bom dia."));
  EXPECT_TRUE(speech::speechd_engine_busy()) << "busy from the hand-over on";
  EXPECT_TRUE(falls_silent(5000)) << "no END from the daemon";
  std::string text;
  for (int i = 0; i < 40; ++i) text += "Uma frase comprida que ocupa a voz por um bom tempo. ";
  ASSERT_TRUE(speech::speechd_engine_speak(text));
  EXPECT_TRUE(speech::speechd_engine_busy());
  speech::speechd_engine_stop();
  EXPECT_FALSE(speech::speechd_engine_busy()) << "silent at once after stop";
  // The daemon still answers after a cancel.
  ASSERT_TRUE(speech::speechd_engine_speak("Fim."));
  EXPECT_TRUE(falls_silent(5000));
  speech::speechd_engine_end();
  EXPECT_FALSE(speech::speechd_engine_speak("depois do fim"));
}

TEST(SpeechDispatcher, WithoutADaemonTheStartFailsWithAReason) {
  if (!speech::speechd_engine_built())
    GTEST_SKIP() << "speech-dispatcher is not part of this build";
  ::setenv("SPEECHD_ADDRESS", "unix_socket:/nonexistent/speechd.sock", 1);
  EXPECT_FALSE(speech::speechd_engine_start(0, 0, 0, speech::default_speed_step));
  EXPECT_NE(speech::speechd_engine_error(), "");
  EXPECT_EQ(speech::speechd_engine_failure(), speech::engine_failure::no_speech_dispatcher);
  ::unsetenv("SPEECHD_ADDRESS");
}

TEST(SpeechDispatcher, WhenNoneOfTheUsersRunsNoneIsStarted) {
  if (!speech::speechd_engine_built())
    GTEST_SKIP() << "speech-dispatcher is not part of this build";
  // The user's own service is looked for in a runtime folder of the test's,
  // where none runs.
  const std::filesystem::path runtime =
      std::filesystem::temp_directory_path() / ("torvelin-xdg-" + std::to_string(getpid()));
  std::filesystem::create_directories(runtime);
  // The value is copied into kept because setenv may overwrite the storage that getenv's pointer
  // refers to.
  const char* old_runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string kept = old_runtime ? old_runtime : "";
  ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  ::unsetenv("SPEECHD_ADDRESS");
  // The running daemons are recorded before the start and compared after it, so that any daemon
  // the failed start launches shows up as a difference.
  const std::set<int> before = speechd_test::running_daemons();
  EXPECT_FALSE(speech::speechd_engine_start(0, 0, 0, speech::default_speed_step));
  EXPECT_EQ(speech::speechd_engine_failure(), speech::engine_failure::no_speech_dispatcher);
  EXPECT_NE(speech::speechd_engine_error().find(runtime.string()), std::string::npos)
      << speech::speechd_engine_error();
  EXPECT_EQ(speechd_test::running_daemons(), before) << "no speech-dispatcher was spawned";
  if (old_runtime)
    ::setenv("XDG_RUNTIME_DIR", kept.c_str(), 1);
  else
    ::unsetenv("XDG_RUNTIME_DIR");
  std::filesystem::remove_all(runtime);
}

TEST(SpeechDispatcher, AServiceThatNeverEndsAMessageHoldsNothing) {
  if (!speech::speechd_engine_built())
    GTEST_SKIP() << "speech-dispatcher is not part of this build";
  // Pulse output with no pulse server: the message begins and never ends,
  // and the service stops answering.
  speechd_test::private_daemon daemon("AudioOutputMethod \"pulse\"\n");
  if (!daemon.ready()) GTEST_SKIP() << daemon.why();
  ASSERT_TRUE(speech::speechd_engine_start(0, 0, 0, speech::default_speed_step)) << speech::speechd_engine_error();
  const std::string text = "Bom dia.";
  ASSERT_TRUE(speech::speechd_engine_speak(text));
  // Busy no longer than its bound (2 s and 150 ms a character), with room
  // for a loaded machine; then the service is given nothing more.
  EXPECT_TRUE(falls_silent(2000 + 150 * static_cast<int>(text.size()) + 5000));
  // Once the bound has passed, the engine is expected to refuse further text rather than queue it.
  EXPECT_FALSE(speech::speechd_engine_speak("Outra frase."));
  speech::speechd_engine_stop();
  speech::speechd_engine_end();
  EXPECT_FALSE(speech::speechd_engine_busy());
}

class SpeechDispatcherSpeaker : public SpeechTest {};

TEST_F(SpeechDispatcherSpeaker, TheSpeechServicesHandWholeTextsToIt) {
  if (!speech::speechd_engine_built())
    GTEST_SKIP() << "speech-dispatcher is not part of this build";
  speechd_test::private_daemon daemon;
  if (!daemon.ready()) GTEST_SKIP() << daemon.why();
  speech::speech_end();
  // This configuration is expected to select the speech-dispatcher engine, which speech_voice_word
  // then reports as "speechd".
  write_config("SAPI=S\n[SERVFALA]\nTIPOSAPI=5\n");
  speech::speech_start(3, sounds);
  ASSERT_TRUE(speech::engine_active());
  EXPECT_EQ(speech::speech_voice_word(), "speechd");
  // Called once here to discard the start-up lines, so that the next call returns only what the
  // two speak_text calls produce.
  log_lines();
  speech::speak_text("Cavalo de g1 para f3.");
  speech::speak_text("Sua vez.");
  // Square names such as g1 and f3 reach the engine with the letter written out as its spoken
  // name, followed by a space and the digit.
  EXPECT_EQ(log_lines(), (std::vector<std::string>{"engine Cavalo de g\xC3\xAA 1 para \xC3\xA9"
                                                   "fe 3.",
                                                   "engine Sua vez."}))
      << "squares are handed over as letter names";
  speech::speech_end();
  EXPECT_FALSE(speech::engine_active());
  // The speech services are restarted on an empty configuration, so the speechd selection does not
  // carry past this test.
  write_config("");
  speech::speech_start(3, sounds);
}

}  // namespace
}  // namespace speech_test
