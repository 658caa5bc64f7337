// The speech-dispatcher bridge against a private daemon that the test starts
// on its own socket (espeak-ng module, no sound card) and always ends.
#include "speech/engine_speechd.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <thread>

#include "speech/engines.h"
#include "speech/speed_steps.h"
#include "tests/support/speaker_fixture.h"
#include "tests/support/speechd_daemon.h"

namespace speech_test {
namespace {

// Polls busy for at most ms of real time; whether it became false.
bool falls_silent(int ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until) {
    if (!speech::speechd_engine_busy()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

TEST(SpeechDispatcher, SpeaksIsBusyUntilTheEndAndStopsAtOnce) {
  if (!speech::speechd_engine_built())
    GTEST_SKIP() << "speech-dispatcher is not part of this build";
  speechd_test::private_daemon daemon;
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
  ::unsetenv("SPEECHD_ADDRESS");
}

class SpeechDispatcherSpeaker : public SpeechTest {};

TEST_F(SpeechDispatcherSpeaker, TheSpeechServicesHandWholeTextsToIt) {
  if (!speech::speechd_engine_built())
    GTEST_SKIP() << "speech-dispatcher is not part of this build";
  speechd_test::private_daemon daemon;
  if (!daemon.ready()) GTEST_SKIP() << daemon.why();
  speech::speech_end();
  write_config("SAPI=S\n[SERVFALA]\nTIPOSAPI=5\n");
  speech::speech_start(3, sounds);
  ASSERT_TRUE(speech::engine_active());
  EXPECT_EQ(speech::speech_voice_word(), "speechd");
  log_lines();
  speech::speak_text("Cavalo de g1 para f3.");
  speech::speak_text("Sua vez.");
  EXPECT_EQ(log_lines(), (std::vector<std::string>{"engine Cavalo de g\xC3\xAA 1 para \xC3\xA9"
                                                   "fe 3.",
                                                   "engine Sua vez."}))
      << "squares are handed over as letter names";
  speech::speech_end();
  EXPECT_FALSE(speech::engine_active());
  write_config("");
  speech::speech_start(3, sounds);
}

}  // namespace
}  // namespace speech_test
