// Speech services: what speak_text says for numbers, phrases and marks, the
// signals, sound-file names, the configuration keys, the start failure, the
// stop at a key, and the speech log that records it all.
#include "speech/speaker.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cctype>

#include "console/keyboard.h"
#include "platform/clock.h"
#include "platform/tone.h"
#include "speech/diphone_synth.h"
#include "speech/time_words.h"
#include "tests/support/speaker_fixture.h"

using namespace speech_test;
using lines = std::vector<std::string>;

// One case of speak_text together with the full log it must give.
struct text_case {
  const char* text;  // what speak_text is given (UTF-8 here)
  lines heard;       // the speech log it gives
};

// Each case runs on its own SpeechTest fixture.
class SpeakTextTest : public SpeechTest, public ::testing::WithParamInterface<text_case> {};

TEST_P(SpeakTextTest, SaysWhatTheDesignSays) {
  // The case text is passed through cp1252 before speaking, because the literals are UTF-8.
  speech::speak_text(cp1252(GetParam().text));
  EXPECT_EQ(log_lines(), GetParam().heard);
}

// From the cases: leading zeros are said one by one, then the rest as one number. Six digits are
// one number, but seven are spelled. A hyphen between digits is spelled, and a minus before a
// number says _MENOS. After four dots in one text, each further dot is a click. A comma or a
// spaced dash pauses 150 ms, a full stop 250 and a colon 200. A letter glued to a digit is said by
// its letter name.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpeakTextTest,
    ::testing::Values(
        text_case{"007", {"sound _zero.wav", "sound _zero.wav", "number 7"}},
        text_case{"1234567",
                  {"char 49", "char 50", "char 51", "char 52", "char 53", "char 54", "char 55"}},
        text_case{"123456", {"number 123456"}},
        text_case{"12-34", {"char 49", "char 50", "char 45", "char 51", "char 52"}},
        text_case{"-5", {"sound _MENOS.wav", "number 5"}},
        text_case{"www.site", {"char 119", "char 119", "char 119", "char 46", "phrase site"}},
        text_case{"WwW.", {"char 87", "char 119", "char 87", "char 46", "pause 250"}},
        text_case{"www", {"phrase www"}}, text_case{"visite www", {"phrase visite www"}},
        text_case{"......", {"char 46", "char 46", "char 46", "char 46", "click", "click"}},
        text_case{".a.b.c.d.e",
                  {"char 46", "phrase a", "char 46", "phrase b", "char 46", "phrase c", "char 46",
                   "phrase d", "click", "phrase e"}},
        text_case{"a, b", {"phrase a", "char 44", "pause 150", "phrase b"}},
        text_case{"a. b", {"phrase a", "char 46", "pause 250", "phrase b"}},
        text_case{"a: b", {"phrase a", "char 58", "pause 200", "phrase b"}},
        text_case{"a - b", {"phrase a", "char 45", "pause 150", "phrase b"}},
        text_case{"a -b", {"phrase a", "phrase b"}},
        text_case{"a -1", {"phrase a", "sound _MENOS.wav", "number 1"}},
        text_case{"a -,", {"phrase a", "char 45", "char 44", "pause 150"}},
        text_case{"Xeque-mate!", {"phrase Xeque", "phrase mate", "char 33"}},
        text_case{"http://x", {"phrase http", "char 58", "char 47", "char 47", "phrase x"}},
        text_case{"São 12 horas", {"phrase São", "number 12", "phrase horas"}},
        text_case{"Peão e2 e4", {"phrase Peão é", "number 2", "phrase é", "number 4"}},
        text_case{"e7e8d", {"phrase é", "number 7", "phrase é", "number 8", "phrase dê"}},
        text_case{"h1, a8.",
                  {"phrase agá", "number 1", "char 44", "pause 150", "phrase á", "number 8",
                   "char 46", "pause 250"}},
        text_case{"1 e 4", {"number 1", "phrase e", "number 4"}}, text_case{"", {}}),
    [](const ::testing::TestParamInfo<text_case>& info) {
      // The text in letters and digits, marks by their codes.
      std::string name = "t" + std::to_string(info.index) + "_";
      // The cast to unsigned char keeps isalnum defined for bytes above 127. Every other byte,
      // such as each UTF-8 byte of "São", becomes "x" plus its code, because gtest test names take
      // only letters, digits and underscores.
      for (const char* p = info.param.text; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        name += std::isalnum(c) ? std::string(1, *p) : "x" + std::to_string(c);
      }
      return name;
    });

// Only a lower bound: the comma's 150 ms must really pass on the clock.
TEST_F(SpeechTest, PausesPassOnTheClockIn50MsSteps) {
  const int64_t start = platform::clock_ms();
  speech::speak_text("a, b");
  // The comma's pause and the two phrases and the comma's sound.
  EXPECT_GE(platform::clock_ms() - start, 150);
}

TEST_F(SpeechTest, NumbersAreSaidWithTheWordSounds) {
  speech::speak_text("7");
  const auto blocks = captured_blocks();
  ASSERT_EQ(blocks.size(), 1u);
  // "_sete" holds 300 samples of 140; the word is played as one image.
  EXPECT_EQ(blocks[0].bytes.size(), 300u);
  EXPECT_EQ(blocks[0].bytes[10], 140);
}

TEST_F(SpeechTest, TimeAndDateLogTheirNumbersAndSounds) {
  speech::speak_hours_minutes(12, 5);
  // A sound whose file is absent is still logged, marked "(missing)".
  EXPECT_EQ(log_lines(),
            (lines{"number 12", "sound _horas.wav", "number 5", "sound _minutos.wav (missing)"}));
  speech::speak_day_month_year(1, 1, 2024);
  // log_lines gives only the lines logged since its previous call, which is why this list holds
  // just the date.
  EXPECT_EQ(log_lines(),
            (lines{"sound _Segunda.wav (missing)", "sound _primeir.wav (missing)",
                   "sound _de.wav (missing)", "sound _Janeiro.wav (missing)",
                   "sound _de.wav (missing)", "number 2000", "sound _e.wav", "number 24"}));
  console::queue_key('x');
  speech::speak_hours_minutes(1, 1);
  // A key queued before speaking leaves the log empty.
  EXPECT_EQ(log_lines(), lines{}) << "nothing is said with a key pending";
}

TEST_F(SpeechTest, KeyDuringSpeechStopsAtOnceAndStaysQueued) {
  const std::string digits(40, '8');
  // A key arrives after 100 ms. Forty digits at about 23 ms each would take about 920 ms, so under
  // 200 ms and fewer than 20 lines show the stop.
  keys_after(100, "k");
  const int64_t start = platform::clock_ms();
  speech::speak_text(digits);  // 40 digits spelled, about 23 ms each
  EXPECT_LT(platform::clock_ms() - start, 200);
  const lines heard = log_lines();
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.back(), "stop");
  EXPECT_LT(heard.size(), 20u);
  // The stop also resets the captured playback, and the key is left queued, not consumed.
  EXPECT_TRUE(captured_reset());
  EXPECT_EQ(drain_keys(), std::vector<int>{'k'});
}

TEST_F(SpeechTest, KeyDuringLeadingZerosLogsNothingMore) {
  // A key at 10 ms arrives while the first zero plays.
  keys_after(10, "k");
  speech::speak_text("0007 e casa");
  EXPECT_EQ(log_lines(), (lines{"sound _zero.wav", "stop"}))
      << "neither the number nor the phrase after a cut zero is logged";
  EXPECT_EQ(drain_keys(), std::vector<int>{'k'});
}

TEST_F(SpeechTest, PendingKeyMeansNothingIsSaid) {
  // Each entry point called below must say nothing while a key is pending, and must leave the key
  // in the queue.
  console::queue_key('z');
  speech::speak_text("a, b 123");
  speech::spell("abc");
  speech::speak_sound("XDTESTE");
  speech::speak_char('a');
  speech::click();
  EXPECT_TRUE(log_lines().empty());
  EXPECT_TRUE(captured_blocks().empty());
  EXPECT_EQ(drain_keys(), std::vector<int>{'z'});
}

TEST_F(SpeechTest, BuzzIs512SamplesAndDiscardsTypedAheadKeys) {
  console::queue_key('a');
  console::queue_key('b');
  // buzz empties the key queue before sounding.
  speech::buzz();
  EXPECT_EQ(console::key_queue_count(), 0);
  EXPECT_EQ(log_lines(), lines{"buzz"});
  const auto blocks = captured_blocks();
  ASSERT_EQ(blocks.size(), 1u);
  ASSERT_EQ(blocks[0].bytes.size(), 512u);
  // One period of eight samples dips from 128 to 64 and back. The last sample, 511, ends on 128.
  const uint8_t pattern[8] = {128, 112, 96, 80, 64, 80, 96, 112};
  for (size_t i = 0; i < 511; ++i) EXPECT_EQ(blocks[0].bytes[i], pattern[i % 8]) << i;
  EXPECT_EQ(blocks[0].bytes[511], 128);
  EXPECT_EQ(blocks[0].format.rate, 11025);
}

TEST_F(SpeechTest, KeysTypedAheadAreDiscardedWithOneShortToneHoweverMany) {
  const std::string tone = "tone " + std::to_string(speech::discard_tone_hz) + " " +
                           std::to_string(speech::discard_tone_ms);
  const struct {
    const char* typed;
    lines heard;
  } rows[] = {{"", {}}, {"e", {tone}}, {"d2d4\r", {tone}}};
  for (const auto& r : rows) {
    for (const char* c = r.typed; *c != '\0'; ++c) console::queue_key(static_cast<uint8_t>(*c));
    speech::flush_typed_ahead();
    EXPECT_EQ(console::key_queue_count(), 0) << r.typed;
    EXPECT_EQ(log_lines(), r.heard) << r.typed;
  }
  // A short, low tone: not the boundary buzz, not the tick.
  EXPECT_LE(speech::discard_tone_ms, 150);
  // The buzz repeats every 8 samples at 11025 Hz, which is 11025/8 ≈ 1378 Hz. Staying below that
  // keeps the discard tone apart from it.
  EXPECT_LT(speech::discard_tone_hz, 1378);
}

TEST_F(SpeechTest, ClickIsUncompressedNoise) {
  // click ignores the compress flag and leaves it as set.
  speech::wave_flags().compress = true;
  speech::click();
  EXPECT_TRUE(speech::wave_flags().compress);
  const auto blocks = captured_blocks();
  ASSERT_EQ(blocks.size(), 1u);
  // 256 samples: the first 64 are noise in 128..187, and the rest are silence at 128.
  ASSERT_EQ(blocks[0].bytes.size(), 256u);
  for (size_t i = 0; i < 64; ++i) {
    EXPECT_GE(blocks[0].bytes[i], 128);
    EXPECT_LE(blocks[0].bytes[i], 187);
  }
  for (size_t i = 64; i < 256; ++i) EXPECT_EQ(blocks[0].bytes[i], 128);
}

TEST_F(SpeechTest, SoundFilesAreNamedByKeyAndCode) {
  // Codes and "_" keys are looked up in the letters folder, other keys in the sounds folder.
  EXPECT_EQ(speech::char_sound_path(231), letters + "_231.wav");
  EXPECT_EQ(speech::message_sound_path("_zero"), letters + "_zero.wav");
  EXPECT_EQ(speech::message_sound_path("XDTESTE"), sounds + "XDTESTE.wav");
  EXPECT_TRUE(speech::sound_exists("XDTESTE"));
  EXPECT_FALSE(speech::sound_exists("XDNADA"));
  speech::speak_sound("XDTESTE");
  speech::speak_sound("XDNADA");
  speech::speak_char(231);
  EXPECT_EQ(log_lines(), (lines{"sound XDTESTE.wav", "sound XDNADA.wav (missing)", "char 231"}));
  const auto blocks = captured_blocks();
  // A missing file gives a log line but no block. The first bytes show which file played.
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].bytes[0], 160);
  EXPECT_EQ(blocks[1].bytes[0], 231);
}

TEST_F(SpeechTest, EmptySoundFolderLooksInTheCurrentFolder) {
  speech::speech_end();
  // An empty sound folder gives bare file names, so they resolve in the current folder.
  speech::speech_start(3, "");
  EXPECT_EQ(speech::message_sound_folder(), "");
  EXPECT_EQ(speech::message_sound_path("XDTESTE"), "XDTESTE.wav");
  speech::speech_end();
  speech::speech_start(3, files.str() + "sons");
  EXPECT_EQ(speech::message_sound_folder(), sounds);
}

// The folders of one start do not outlive it: a test (or a caller) that
// speaks without starting speech finds its sounds in the current folder, not
// in the folder of an earlier start that may be gone.
TEST_F(SpeechTest, EndingSpeechForgetsTheSoundFoldersOfItsStart) {
  // Before the end, the fixture's start holds the sounds folder.
  ASSERT_EQ(speech::message_sound_folder(), sounds);
  ASSERT_TRUE(speech::sound_exists("XDTESTE"));
  speech::speech_end();
  EXPECT_EQ(speech::message_sound_folder(), "");
  EXPECT_EQ(speech::message_sound_path("XDTESTE"), "XDTESTE.wav");
  EXPECT_EQ(speech::message_sound_path("_zero"), "_zero.wav");
  EXPECT_FALSE(speech::sound_exists("XDTESTE"));
  speech::speech_start(3, sounds);
  EXPECT_TRUE(speech::sound_exists("XDTESTE"));
}

TEST_F(SpeechTest, TelephoneTonesWithoutSpeedUp) {
  speech::wave_flags().speed_up = true;
  const int64_t start = platform::clock_ms();
  // '*' plays dtmf_X, ',' plays nothing, 'a' is ignored, and "dtmf_4" is absent.
  speech::speak_dtmf("1*#,4a");
  EXPECT_TRUE(speech::wave_flags().speed_up);
  EXPECT_EQ(log_lines(), (lines{"sound dtmf_1.wav", "sound dtmf_X.wav", "sound dtmf_#.wav",
                                "sound dtmf_4.wav (missing)"}));
  const auto blocks = captured_blocks();
  ASSERT_EQ(blocks.size(), 3u);
  // All blocks stay at 11025 Hz although speed_up is set, and the flag is left set afterwards.
  for (const auto& b : blocks) EXPECT_EQ(b.format.rate, 11025);
  EXPECT_GE(platform::clock_ms() - start, 1000 + 4 * 100);
}

TEST_F(SpeechTest, ReadKeySpokenSaysTheKeyAndReturnsIt) {
  console::queue_key('a');
  EXPECT_EQ(speech::read_key_spoken(), 'a');
  EXPECT_EQ(log_lines(), lines{"char 97"});
}

TEST_F(SpeechTest, ReadKeyEchoSaysTheTimeAtF8AndEchoesPrintableKeys) {
  // 0 then F8 is one extended key. It says the time, then waits for the next key.
  console::queue_key(0);
  console::queue_key(console::key::f8);
  script("b");  // typed when the time has been said
  uint8_t key = 1, ext = 1;
  speech::read_key_echo(key, ext);
  EXPECT_EQ(key, 'b');
  // A plain key reports ext as a space, and a printable key is written on row 1 and spoken.
  EXPECT_EQ(ext, ' ');
  const lines heard = log_lines();
  ASSERT_GE(heard.size(), 2u);
  EXPECT_NE(std::find_if(heard.begin(), heard.end(),
                         [](const std::string& l) { return l.rfind("sound _hora", 0) == 0; }),
            heard.end());
  EXPECT_EQ(heard.back(), "char 98");
  EXPECT_EQ(grid_row_text(1), "b");
  // An extended key with a shift code before it.
  console::queue_key(0);
  console::queue_key(console::key::ctrl_alt_w);
  console::queue_key('c');
  // The key after an extended key is returned together with that key's code in ext.
  speech::read_key_echo(key, ext);
  EXPECT_EQ(key, 'c');
  EXPECT_EQ(ext, console::key::ctrl_alt_w);
  console::queue_key(0);
  console::queue_key(console::key::up);
  speech::read_key_echo(key, ext);
  // An arrow key returns key 0, and neither it nor the Ctrl-Alt-W key is spoken; only 'c' is.
  EXPECT_EQ(key, 0);
  EXPECT_EQ(ext, console::key::up);
  EXPECT_EQ(log_lines(), lines{"char 99"});
}

TEST_F(SpeechTest, WriteSpokenWritesThenSpeaks) {
  speech::writeln_spoken("a, b");
  speech::write_spoken("c");
  // writeln_spoken ends its row, so "c" lands on row 2.
  EXPECT_EQ(grid_row_text(1), "a, b");
  EXPECT_EQ(grid_row_text(2), "c");
  EXPECT_EQ(log_lines(), (lines{"phrase a", "char 44", "pause 150", "phrase b", "phrase c"}));
}

TEST_F(SpeechTest, ConsoleTonesAreLogged) {
  // Console tones are logged as frequency and duration.
  platform::start_tone(440);
  console::pause_ms(100);
  platform::stop_tone();
  EXPECT_EQ(log_lines(), lines{"tone 440 100"});
}

TEST_F(SpeechTest, EachSpeedStepHasItsOwnKeySet) {
  speech::speech_end();
  // Keys end in the speed step. "4x" reads as speed 4, "abc" leaves the full stop at its 250
  // default, "Sim" sets a flag and "n" clears it.
  write_config(
      "VELOCIDADE=4x\n[SINTETIZADOR]\nPAUSAVIRG4=300\nPAUSAPONTO4=abc\nPAUSADOISPONTOS4=50\n"
      "RAPIDINHO4=Sim\nCORTAFALA4=n\nRAPIDINHO2=N\nCORTAFALA2=S\nDIFONES4=t\nDIFONES2=t\nDIFONES3="
      "t\n");
  // An argument of 0 takes the configured speed, and a nonzero one overrides it.
  speech::speech_start(0, "");
  EXPECT_EQ(speech::speech_speed(), 4);
  EXPECT_EQ(speech::pause_comma_ms(), 300);
  EXPECT_EQ(speech::pause_full_stop_ms(), 250);
  EXPECT_EQ(speech::pause_colon_ms(), 50);
  EXPECT_TRUE(speech::wave_flags().speed_up);
  EXPECT_FALSE(speech::wave_flags().compress);
  speech::speech_end();
  // Speed 2 reads only its own keys, so the comma falls back to 150.
  speech::speech_start(2, "");
  EXPECT_EQ(speech::speech_speed(), 2);
  EXPECT_EQ(speech::pause_comma_ms(), 150);
  EXPECT_FALSE(speech::wave_flags().speed_up);
  EXPECT_TRUE(speech::wave_flags().compress);
  speech::speech_end();
  // 9 is out of range and gives 3.
  speech::speech_start(9, "");
  EXPECT_EQ(speech::speech_speed(), 3);
}

TEST_F(SpeechTest, OutOfRangeConfiguredSpeedGivesStep3) {
  speech::speech_end();
  write_config("VELOCIDADE=7");
  speech::speech_start(0, "");
  EXPECT_EQ(speech::speech_speed(), 3);
}

TEST_F(SpeechTest, NumericSettingsAreClampedToTheirRanges) {
  struct range_case {
    const char* value;  // PAUSAPONTO3 in the file
    int pause;          // the full stop's pause taken
  };
  // Values are clamped to 0..5000, including text that overflows 64 bits. A non-number keeps the
  // 250 default.
  const range_case cases[] = {
      {"2000000000", 5000},
      {"2147483647", 5000},
      {"99999999999999999999999", 5000},
      {"5000", 5000},
      {"4999", 4999},
      {"-7", 0},
      {"-99999999999999999", 0},
      {"x", 250},
  };
  for (const range_case& c : cases) {
    speech::speech_end();
    write_config(std::string("[SINTETIZADOR]\nDIFONES3=t\nPAUSAPONTO3=") + c.value);
    speech::speech_start(3, "");
    EXPECT_EQ(speech::pause_full_stop_ms(), c.pause) << c.value;
  }
  // The colon's pause and the silence between words, both at their most.
  speech::speech_end();
  // The extremes of the word gap and the phone settings must still stay bounded: under 9 s in all,
  // and under four seconds of samples at 11025 Hz.
  write_config(
      "[SINTETIZADOR]\nDIFONES3=t\nPAUSADOISPONTOS3=2147483647\nINTERPAL3=2147483647\nSOBRAFON3="
      "2147483647\nCORTEFON3=-2147483647\n");
  speech::speech_start(3, "");
  EXPECT_EQ(speech::pause_colon_ms(), 5000);
  const int64_t start = platform::clock_ms();
  speech::speak_text("a: a");
  EXPECT_GE(platform::clock_ms() - start, 5000);
  EXPECT_LT(platform::clock_ms() - start, 9000);  // one second of silence per word at most
  size_t samples = 0;
  for (const platform::audio_event& e : captured_blocks()) samples += e.bytes.size();
  EXPECT_LT(samples, 4u * 11025u);
}

TEST_F(SpeechTest, APauseEndsAtTheFirstKeyPending) {
  speech::speech_end();
  write_config("[SINTETIZADOR]\nDIFONES3=t\nPAUSAPONTO3=2000000000\n");
  speech::speech_start(3, "");
  // The full stop's pause is clamped to 5000 ms, but a key at 300 ms ends it well before 1000, and
  // the key stays queued.
  keys_after(300, "k");
  const int64_t start = platform::clock_ms();
  speech::speak_text("Fim. Outra");
  EXPECT_LT(platform::clock_ms() - start, 1000);
  EXPECT_EQ(drain_keys(), std::vector<int>{'k'});
}

TEST_F(SpeechTest, AnEngineAskedForLeavesSpeechBuiltIn) {
  speech::speech_end();
  // The engine asked for cannot start: no speech-dispatcher listens there.
  ::setenv("SPEECHD_ADDRESS", "unix_socket:/nonexistent/speechd.sock", 1);
  write_config("SAPI=S\n[SERVFALA]\nTIPOSAPI=5\n");
  speech::speech_start(3, "");
  ::unsetenv("SPEECHD_ADDRESS");
  EXPECT_FALSE(speech::engine_active());
  speech::speak_text("a");
  EXPECT_EQ(log_lines(), lines{"phrase a"});
}

TEST_F(SpeechTest, SynthesizerStartFailureWritesTwoLinesWaitsForEnterAndEnds) {
  speech::speech_end();
  // "nenhum" names a voice database that does not exist in the diphone folder, so the synthesizer
  // start fails.
  config.write_ini("[TRADUTOR]\ndirLetras=" + letters + "\nDIRDIFONES=" + difones +
                   "\n[SINTETIZADOR]\nDIFONES3=nenhum\n");
  console::queue_key('o');
  console::queue_key('k');
  console::queue_key('\r');
  try {
    // The failure writes two lines, reads keys up to Enter, emptying the queue, then ends with
    // code 0. The fixture's exit hook turns the end into program_ended.
    speech::speech_start(3, "");
    FAIL() << "the program should have ended";
  } catch (const program_ended& e) {
    EXPECT_EQ(e.code, 0);
  }
  EXPECT_EQ(grid_row_text(1), cp1252("Erro de inicialização: 1"));
  EXPECT_EQ(grid_row_text(2), "Banco de dados de voz: nenhum");
  EXPECT_EQ(console::key_queue_count(), 0);
  // Leave a started synthesizer for the fixture's end.
  console::console_shutdown();
  console::set_console_exit_hook(&throwing_exit);
  write_config("");
  speech::speech_start(3, "");
}
