// Tests that the hand-written voice data matches what the program asks for,
// and, when the build generated it, that the generated voice is complete and
// in the designed format.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "platform/profile.h"
#include "speech/diphone_synth.h"
#include "speech/letter_to_sound.h"
#include "speech/number_words.h"
#include "speech/time_words.h"
#include "tests/support/speech_fixtures.h"

namespace {

const std::string source_dir = TORVELIN_SOURCE_DIR;
const std::string voice_dir = std::string(TORVELIN_BINARY_DIR) + "/share/torvelin/som";

// Names of data/sounds.txt.
std::set<std::string> sound_names() {
  std::set<std::string> names;
  std::ifstream f(source_dir + "/data/sounds.txt");
  std::string line;
  while (std::getline(f, line)) {
    if (line.empty() || line[0] == '#') continue;
    names.insert(line.substr(0, line.find('\t')));
  }
  return names;
}

TEST(VoiceData, EveryNumberWordHasASound) {
  const auto names = sound_names();
  std::set<std::string> wanted;
  std::vector<int32_t> values;
  for (int32_t n = 0; n < 1000; ++n) values.push_back(n);
  for (int32_t n : {1000, 2000, 1000000, 2000000, 1000000000, 2000000000}) values.push_back(n);
  for (int32_t n : values) {
    for (bool feminine : {false, true}) {
      for (const auto& s : speech::number_sound_names(speech::number_words(n), feminine))
        wanted.insert(s);
    }
  }
  for (const auto& w : wanted) EXPECT_TRUE(names.count(w)) << w;
}

TEST(VoiceData, EveryTimeAndDateSoundExists) {
  const auto names = sound_names();
  std::vector<speech::spoken_step> steps;
  for (int h = 0; h < 24; ++h) {
    for (const auto& s : speech::hours_minutes_steps(h, 1 + h)) steps.push_back(s);
  }
  for (int m = 1; m <= 12; ++m) {
    for (int d = 1; d <= 7; ++d) {
      for (const auto& s : speech::day_month_year_steps(d, m, 2025)) steps.push_back(s);
    }
  }
  for (const auto& s : steps) {
    if (s.what == speech::spoken_step::kind::sound) {
      EXPECT_TRUE(names.count(s.text)) << s.text;
    }
  }
}

TEST(VoiceData, CharactersAndEditorSoundsExist) {
  const auto names = sound_names();
  for (int c = 32; c <= 126; ++c) EXPECT_TRUE(names.count("_" + std::to_string(c))) << c;
  for (int c = 160; c <= 255; ++c) EXPECT_TRUE(names.count("_" + std::to_string(c))) << c;
  EXPECT_TRUE(names.count("_1")) << "the unpronounceable-character word";
  EXPECT_TRUE(names.count("_27")) << "Esc, the menu's last item";
  for (const char* key : {"_zero", "_MENOS", "_DEL", "_APFCPO", "_APICPO", "_CPOAPA", "_FALACI",
                          "_FALDLG", "_VELOC"}) {
    EXPECT_TRUE(names.count(key)) << key;
  }
  for (int c = 'A'; c <= 'Z'; ++c) {
    EXPECT_TRUE(names.count("_FON" + std::to_string(c))) << c;
    EXPECT_TRUE(names.count("_FON" + std::to_string(c + 32))) << c + 32;
  }
}

// Checks a generated sound: canonical header, 11025 Hz mono 8-bit, data.
void expect_canonical_wave(const std::string& path) {
  const std::string b = speech_test::read_file(path);
  ASSERT_GT(b.size(), 44u + 100u) << path;
  auto le32 = [&b](size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(b[at]) |
                                 (static_cast<uint8_t>(b[at + 1]) << 8) |
                                 (static_cast<uint8_t>(b[at + 2]) << 16) |
                                 (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24));
  };
  EXPECT_EQ(b.substr(0, 4), "RIFF") << path;
  EXPECT_EQ(b.substr(8, 8), "WAVEfmt ") << path;
  EXPECT_EQ(le32(24), 11025u) << path;
  EXPECT_EQ(b[22], 1) << path;
  EXPECT_EQ(b[34], 8) << path;
  EXPECT_EQ(b.substr(36, 4), "data") << path;
  EXPECT_EQ(le32(40), b.size() - 44) << path;
}

// Every speed step of the shipped configuration names the generated database
// and holds settings that take effect as written: the gap between words is
// laid in whole hundreds of samples and pauses in 50 ms steps.
TEST(VoiceData, ShippedSpeedStepsTakeEffectAsWritten) {
  const std::string ini = source_dir + "/data/TALVEK.INI";
  for (int n = 1; n <= 5; ++n) {
    const std::string d = std::to_string(n);
    EXPECT_EQ(platform::profile_read(ini, "SINTETIZADOR", "DIFONES" + d), "difbr") << n;
    const int gap = std::atoi(platform::profile_read(ini, "SINTETIZADOR", "INTERPAL" + d).c_str());
    EXPECT_TRUE(gap > 0 && gap % 100 == 0) << "INTERPAL" << n << "=" << gap;
    for (const char* key : {"PAUSAPONTO", "PAUSAVIRG", "PAUSADOISPONTOS"}) {
      const int ms = std::atoi(platform::profile_read(ini, "SINTETIZADOR", key + d).c_str());
      EXPECT_TRUE(ms > 0 && ms % 50 == 0) << key << n << "=" << ms;
    }
  }
}

TEST(GeneratedVoice, SoundsAreCompleteAndCanonical) {
  if (!std::filesystem::exists(voice_dir + "/letras/_65.wav")) {
    GTEST_SKIP() << "the voice was not generated in this build (no speech engine installed)";
  }
  for (const auto& name : sound_names())
    expect_canonical_wave(voice_dir + "/letras/" + name + ".wav");
  for (const char* t : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "X", "#"}) {
    expect_canonical_wave(voice_dir + "/letras/dtmf_" + std::string(t) + ".wav");
  }
}

TEST(GeneratedVoice, DatabaseHoldsEveryListedUnitInOrder) {
  if (!std::filesystem::exists(voice_dir + "/difones/difbr.IND")) {
    GTEST_SKIP() << "the voice was not generated in this build (no speech engine installed)";
  }
  const std::string ind = speech_test::read_file(voice_dir + "/difones/difbr.IND");
  const std::string dif = speech_test::read_file(voice_dir + "/difones/difbr.DIF");
  ASSERT_EQ(ind.size() % 15, 0u);
  std::string previous;
  size_t end = 0;
  for (size_t i = 0; i < ind.size(); i += 15) {
    const std::string name = ind.substr(i + 1, static_cast<uint8_t>(ind[i]));
    EXPECT_LT(previous, name) << "sorted";
    previous = name;
    const size_t length =
        static_cast<uint8_t>(ind[i + 9]) | (static_cast<uint8_t>(ind[i + 10]) << 8);
    size_t offset = 0;
    for (int k = 3; k >= 0; --k) offset = (offset << 8) | static_cast<uint8_t>(ind[i + 11 + k]);
    EXPECT_GT(length, 200u) << name;
    end = std::max(end, offset + length);
  }
  EXPECT_EQ(end, dif.size());
  const std::string root = std::string(TORVELIN_BINARY_DIR) + "/share/torvelin/som";
  ASSERT_EQ(speech::synth_start({root + "/letras", root + "/difones", "difbr"}),
            speech::synth_ready);
  for (const auto& name : speech_test::unit_list(source_dir + "/data/units.txt")) {
    EXPECT_TRUE(speech::synth_has_unit(name)) << name;
  }
  // The rules beside the database turn common words into found units only.
  size_t samples = 0;
  speech::synth_set_sink(
      [&samples](const std::vector<uint8_t>& image) { samples += image.size() - 44; });
  for (const auto& word :
       speech_test::words_of(source_dir + "/tests/speech/fixtures/palavras.txt")) {
    speech::synth_speak(speech::phrase_to_phonemes(word));
    EXPECT_TRUE(speech::synth_last_stats().missing.empty()) << word;
  }
  speech::synth_set_sink(nullptr);
  EXPECT_GT(samples, 11025u * 60u) << "at least a minute of speech";
  speech::synth_end();
}

// The units and the recorded sounds hold no run of exact silence of 1 ms or
// more: 8-bit samples kept the quiet edges of consonants and the decay of
// vowels as the smallest step rather than as flat zero, and br4's missing
// diphones (an, en, un before y) were not left as a gap in a carrier.
TEST(GeneratedVoice, UnitsAndSoundsHoldNoDigitalSilence) {
  if (!std::filesystem::exists(voice_dir + "/difones/difbr.IND")) {
    GTEST_SKIP() << "the voice was not generated in this build (no speech engine installed)";
  }
  const std::string ind = speech_test::read_file(voice_dir + "/difones/difbr.IND");
  const std::string dif = speech_test::read_file(voice_dir + "/difones/difbr.DIF");
  size_t units = 0;
  for (size_t i = 0; i + 15 <= ind.size(); i += 15, ++units) {
    const std::string name = ind.substr(i + 1, static_cast<uint8_t>(ind[i]));
    const size_t length =
        static_cast<uint8_t>(ind[i + 9]) | (static_cast<uint8_t>(ind[i + 10]) << 8);
    size_t offset = 0;
    for (int k = 3; k >= 0; --k) offset = (offset << 8) | static_cast<uint8_t>(ind[i + 11 + k]);
    ASSERT_LE(offset + length, dif.size()) << name;
    const std::vector<uint8_t> x(dif.begin() + static_cast<long>(offset),
                                 dif.begin() + static_cast<long>(offset + length));
    EXPECT_LT(speech_test::longest_silence(x), 11u) << name;
  }
  EXPECT_GT(units, 300u);
  for (const auto& name : sound_names()) {
    const std::string wave = speech_test::read_file(voice_dir + "/letras/" + name + ".wav");
    ASSERT_GT(wave.size(), 44u) << name;
    const std::vector<uint8_t> x(wave.begin() + 44, wave.end());
    EXPECT_LT(speech_test::longest_silence(x), 11u) << name;
  }
}

// Words said with the cut settings of every shipped speed step: no join
// between two units puts a run of exact silence of 1 ms or more into a word
// (the last 4 ms, where a word cut short fades out at its end, aside).
TEST(GeneratedVoice, WordsHaveNoDropOutsAtEverySpeed) {
  if (!std::filesystem::exists(voice_dir + "/difones/difbr.IND")) {
    GTEST_SKIP() << "the voice was not generated in this build (no speech engine installed)";
  }
  ASSERT_EQ(speech::synth_start({voice_dir + "/letras", voice_dir + "/difones", "difbr"}),
            speech::synth_ready);
  std::vector<uint8_t> out;
  speech::synth_set_sink([&out](const std::vector<uint8_t>& image) {
    out.insert(out.end(), image.begin() + 44, image.end());
  });
  std::vector<std::string> words =
      speech_test::words_of(source_dir + "/tests/speech/fixtures/palavras.txt");
  for (const char* w : {"Meu", "lance", "Xeque",
                        "m\xC3\xA3"
                        "e",
                        "p\xC3\xA3"
                        "es",
                        "tabuleiro", "cavalo", "pe\xC3\xA3o", "Confirma", "muito"}) {
    words.push_back(speech_test::cp1252(w));
  }
  const std::string ini = source_dir + "/data/TALVEK.INI";
  for (int step = 1; step <= 5; ++step) {
    const std::string d = std::to_string(step);
    speech::synth_set_cut(
        std::atoi(platform::profile_read(ini, "SINTETIZADOR", "CORTEFON" + d).c_str()),
        std::atoi(platform::profile_read(ini, "SINTETIZADOR", "SOBRAFON" + d).c_str()),
        std::atoi(platform::profile_read(ini, "SINTETIZADOR", "INTERPAL" + d).c_str()));
    for (const auto& word : words) {
      out.clear();
      speech::synth_speak(speech::phrase_to_phonemes(word));
      EXPECT_LT(speech_test::longest_silence_inside(out, 44), 11u)
          << word << " at step " << step << ": " << speech::phrase_to_phonemes(word);
    }
  }
  speech::synth_set_sink(nullptr);
  speech::synth_end();
}

}  // namespace
