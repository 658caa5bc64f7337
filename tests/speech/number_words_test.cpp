// Tests of numbers in words and of the time and date in words: the word
// logic over the whole range, the sound names, the joining of word sounds
// into one image, and the steps of saying a time and a date.
#include "speech/number_words.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <random>
#include <sstream>

#include "speech/diphone_synth.h"
#include "speech/time_words.h"
#include "tests/support/speech_fixtures.h"

using speech_test::temp_folder;
using speech_test::wave_bytes;
using speech_test::write_file;

namespace {

// Reads Portuguese number words back into their value (the inverse of
// number_words, written independently of it).
int64_t value_of_words(const std::string& words) {
  // Maps every unit, teen, ten and hundred word to its value. Both "cem" and "cento" give 100, so
  // the reader accepts either form that number_words picks.
  static const std::map<std::string, int> small = {
      {"zero", 0},           {"um", 1},           {"dois", 2},         {"tres", 3},
      {"quatro", 4},         {"cinco", 5},        {"seis", 6},         {"sete", 7},
      {"oito", 8},           {"nove", 9},         {"dez", 10},         {"onze", 11},
      {"doze", 12},          {"treze", 13},       {"quatorze", 14},    {"quinze", 15},
      {"dezesseis", 16},     {"dezessete", 17},   {"dezoito", 18},     {"dezenove", 19},
      {"vinte", 20},         {"trinta", 30},      {"quarenta", 40},    {"cinquenta", 50},
      {"sessenta", 60},      {"setenta", 70},     {"oitenta", 80},     {"noventa", 90},
      {"cem", 100},          {"cento", 100},      {"duzentos", 200},   {"trezentos", 300},
      {"quatrocentos", 400}, {"quinhentos", 500}, {"seiscentos", 600}, {"setecentos", 700},
      {"oitocentos", 800},   {"novecentos", 900}};
  // Holds the singular and plural of each scale word with its multiplier. A word found in neither
  // map makes the function return -1.
  static const std::map<std::string, int64_t> scale = {{"mil", 1000},
                                                       {"milh\xE3o", 1000000},
                                                       {"milh\xF5"
                                                        "es",
                                                        1000000},
                                                       {"bilh\xE3o", 1000000000},
                                                       {"bilh\xF5"
                                                        "es",
                                                        1000000000}};
  std::istringstream in(words);
  std::string w;
  // total keeps the finished scaled groups and group the sum of plain words since the last scale
  // word. Example: "dois mil e trezentos e quarenta e cinco" gives group 2, then "mil" adds 2*1000
  // to total, then group 300+40+5, so 2000+345 = 2345.
  int64_t total = 0, group = 0;
  while (in >> w) {
    // "e" only joins parts and adds nothing, so it is skipped wherever it stands.
    if (w == "e") continue;
    if (auto it = small.find(w); it != small.end()) {
      group += it->second;
    } else if (auto s = scale.find(w); s != scale.end()) {
      // A scale word with no number before it counts once, so "mil e um" reads 1001. Plain adding
      // works only because the scale words come largest first.
      total += (group == 0 ? 1 : group) * s->second;
      group = 0;
    } else {
      // Every tested value is zero or more, so -1 can never match, and an unknown word fails the
      // ASSERT in WholeRangeReadsBack.
      return -1;
    }
  }
  // Adds the group left after the last scale word. Stream extraction drops the trailing space, so
  // "mil " reads 1000.
  return total + group;
}

// The cases fix the exact text. A round scale word keeps a trailing space ("mil ", "cem mil "),
// and a negative number gives "zero".
TEST(NumberWords, Examples) {
  struct Case {
    int32_t n;
    std::string words;
  } cases[] = {
      {0, "zero"},
      {1, "um"},
      {10, "dez"},
      {17, "dezessete"},
      {21, "vinte e um"},
      {100, "cem"},
      {101, "cento e um"},
      {110, "cento e dez"},
      {200, "duzentos"},
      {999, "novecentos e noventa e nove"},
      {1000, "mil "},
      {1001, "mil e um"},
      {1100, "mil e cem"},
      {1999, "mil e novecentos e noventa e nove"},
      {2001, "dois mil e um"},
      {2345, "dois mil e trezentos e quarenta e cinco"},
      {21000, "vinte e um mil "},
      {100000, "cem mil "},
      {1000000, "um milh\xE3o "},
      {1000001, "um milh\xE3o e um"},
      {2000000,
       "dois milh\xF5"
       "es "},
      {1000000000, "um bilh\xE3o "},
      {2147483647,
       "dois bilh\xF5"
       "es cento e quarenta e sete milh\xF5"
       "es quatrocentos e oitenta e tres mil e "
       "seiscentos e quarenta e sete"},
      {-5, "zero"},
  };
  // Streaming n into the message names the failing case.
  for (const auto& c : cases) EXPECT_EQ(speech::number_words(c.n), c.words) << c.n;
}

// Checks every value 0..2100, each power of ten up to 10^9 with its two neighbours, the int32
// maximum, and 5000 draws. The fixed seed 42 makes the draws repeat from run to run.
TEST(NumberWords, WholeRangeReadsBack) {
  std::vector<int32_t> values;
  for (int32_t n = 0; n <= 2100; ++n) values.push_back(n);
  // p is int64 so the last p *= 10 (10^10) cannot overflow. The largest value pushed, 1000000001,
  // still fits in int32.
  for (int64_t p = 1; p <= 1000000000; p *= 10) {
    for (int64_t d : {-1, 0, 1}) values.push_back(static_cast<int32_t>(p + d));
  }
  values.push_back(2147483647);
  std::mt19937 rng(42);
  std::uniform_int_distribution<int32_t> any(0, 2147483647);
  for (int i = 0; i < 5000; ++i) values.push_back(any(rng));
  for (int32_t n : values) {
    const std::string words = speech::number_words(n);
    ASSERT_EQ(value_of_words(words), n) << words;
    // A scale word's trailing space must never meet another space.
    EXPECT_EQ(words.find("  "), std::string::npos) << words;
    // rfind with position 0 tests for a prefix. Values 1000..1999 must begin with "mil", never
    // with "um mil".
    EXPECT_NE(words.rfind("um mil ", 0), 0u) << words;
  }
}

// From the cases: each word becomes a name with a leading underscore, and the name is cut to eight
// characters including that underscore. "dezessete" gives "_dezeset" and "quatrocentos" gives
// "_quatroc".
TEST(NumberSoundNames, CutAndFeminine) {
  using v = std::vector<std::string>;
  EXPECT_EQ(speech::number_sound_names("dezessete", false), v{"_dezeset"});
  EXPECT_EQ(speech::number_sound_names("dezesseis", false), v{"_dezesse"});
  EXPECT_EQ(speech::number_sound_names("quatrocentos e um", false), (v{"_quatroc", "_e", "_um"}));
  // A doubled space yields no empty name.
  EXPECT_EQ(speech::number_sound_names("um milh\xE3o  e dois", false),
            (v{"_um", "_milhao", "_e", "_dois"}));
  EXPECT_EQ(speech::number_sound_names("dois milh\xF5"
                                       "es ",
                                       false),
            (v{"_dois", "_milhoes"}));
  // The first word only gets the underscore, while the plural scale word is cut to "_trilhoe".
  EXPECT_EQ(speech::number_sound_names("tr\xEAs trilh\xF5"
                                       "es",
                                       false),
            (v{"_tr\xEAs", "_trilhoe"}));
  // With the feminine flag, "um" becomes "_uma" and "dois" becomes "_duas".
  EXPECT_EQ(speech::number_sound_names("vinte e um", true), (v{"_vinte", "_e", "_uma"}));
  EXPECT_EQ(speech::number_sound_names("dois", true), v{"_duas"});
  // "um" before "mil" stays "_um" even with the feminine flag.
  EXPECT_EQ(speech::number_sound_names("um mil", true), (v{"_um", "_mil"}));
  EXPECT_EQ(speech::number_sound_names("vinte e um", false), (v{"_vinte", "_e", "_um"}));
  // Empty text gives no names.
  EXPECT_TRUE(speech::number_sound_names("", true).empty());
}

// Each test gets its own temporary folder. sound() writes name.wav holding n samples that all
// equal value, so a joined image can be checked by its contents.
class WordSounds : public ::testing::Test {
 protected:
  temp_folder dir{"number_words"};
  void sound(const std::string& name, size_t n, uint8_t value) {
    write_file(dir.str() + name + ".wav", wave_bytes(std::vector<uint8_t>(n, value)));
  }
  static std::vector<uint8_t> data_of(const std::vector<uint8_t>& image) {
    // Skips the 44-byte header that the images are expected to carry.
    return std::vector<uint8_t>(image.begin() + 44, image.end());
  }
};

TEST_F(WordSounds, JoinedIntoOneImageSkippingMissingWords) {
  sound("_vinte", 1000, 10);
  sound("_e", 200, 20);
  sound("_um", 500, 30);
  // "_nada" has no file and is skipped. The other three data parts join in order: 1000+200+500 =
  // 1700 bytes.
  const auto images = speech::join_word_sounds(dir.str(), {"_vinte", "_e", "_nada", "_um"});
  ASSERT_EQ(images.size(), 1u);
  const auto& img = images[0];
  ASSERT_EQ(img.size(), 44u + 1700u);
  std::vector<uint8_t> header(44);
  // The expected header describes 1700 data bytes at 11025 Hz, one channel and 8 bits, so the
  // joined image must carry that format.
  speech::make_wave_header(header.data(), 1700, 11025, 1, 8);
  EXPECT_TRUE(std::equal(header.begin(), header.end(), img.begin()));
  std::vector<uint8_t> expected(1000, 10);
  expected.insert(expected.end(), 200, 20);
  expected.insert(expected.end(), 500, 30);
  EXPECT_EQ(data_of(img), expected);
  // When no word has a sound, the result is an empty list, not an image with no data.
  EXPECT_TRUE(speech::join_word_sounds(dir.str(), {"_nada"}).empty());
}

// A word's sound that is a pipe, or /dev/zero through a link, is left out
// at once, as a missing one is.
TEST_F(WordSounds, APipeOrADeviceIsLeftOut) {
  sound("_e", 200, 20);
  // Opening a FIFO to read blocks until some process opens it to write. If the join tried to read
  // it, the test would hang.
  ASSERT_EQ(::mkfifo((dir.str() + "_1.wav").c_str(), 0600), 0);
  // Reading /dev/zero never reaches an end, so this entry must be left out before it is read.
  std::filesystem::create_symlink("/dev/zero", dir.str() + "_2.wav");
  const auto images = speech::join_word_sounds(dir.str(), {"_1", "_e", "_2"});
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(data_of(images[0]), std::vector<uint8_t>(200, 20));
}

// 20000+20000 passes 30000, so "_b" starts a second image. "_d" holds only "RIFF" and adds
// nothing. "_c" (40000 samples) gets a third image, cut to 30000.
TEST_F(WordSounds, ImagesHoldAtMost30000Samples) {
  sound("_a", 20000, 1);
  sound("_b", 20000, 2);
  sound("_c", 40000, 3);
  write_file(dir.str() + "_d.wav", "RIFF");
  const auto images = speech::join_word_sounds(dir.str(), {"_a", "_b", "_d", "_c"});
  ASSERT_EQ(images.size(), 3u);
  EXPECT_EQ(data_of(images[0]), std::vector<uint8_t>(20000, 1));
  EXPECT_EQ(data_of(images[1]), std::vector<uint8_t>(20000, 2));
  EXPECT_EQ(data_of(images[2]), std::vector<uint8_t>(30000, 3)) << "a long sound is cut";
}

TEST_F(WordSounds, SpeakNumberWordsPlaysTheJoinedImage) {
  sound("_vinte", 100, 10);
  sound("_e", 100, 20);
  sound("_duas", 100, 30);
  sound("_dezeset", 100, 40);
  // Empty synthesizer files are enough for synth_start to report synth_ready, which the ASSERT
  // requires.
  write_file(dir.str() + "teste.IND", "");
  write_file(dir.str() + "teste.DIF", "");
  write_file(dir.str() + "regras.rgr", "");
  write_file(dir.str() + "portug.exc", "");
  ASSERT_EQ(speech::synth_start({dir.str(), dir.str(), "teste"}), speech::synth_ready);
  std::vector<std::vector<uint8_t>> played;
  // The hook collects each image instead of playing it.
  speech::number_set_player(
      [&played](const std::vector<uint8_t>& image) { played.push_back(image); });
  // 22 in the feminine ends in "_duas", which has a file; the three 100-byte parts join into 300.
  // 17 gives "_dezeset" alone.
  speech::speak_number_words(speech::number_words(22), true);
  speech::speak_number_words(speech::number_words(17), false);
  // The hook is cleared before synth_end, so no later call writes to played after it goes out of
  // scope.
  speech::number_set_player(nullptr);
  speech::synth_end();
  ASSERT_EQ(played.size(), 2u);
  std::vector<uint8_t> expected(100, 10);
  expected.insert(expected.end(), 100, 20);
  expected.insert(expected.end(), 100, 30);
  EXPECT_EQ(data_of(played[0]), expected);
  EXPECT_EQ(data_of(played[1]), std::vector<uint8_t>(100, 40));
}

// A number step carries its value, words and gender. A sound step carries only its key.
speech::spoken_step num(int value, const std::string& words, bool feminine = false) {
  return {speech::spoken_step::kind::number, words, feminine, value};
}
speech::spoken_step snd(const std::string& key) {
  return {speech::spoken_step::kind::sound, key, false, 0};
}

TEST(TimeInWords, HoursAndMinutes) {
  using v = std::vector<speech::spoken_step>;
  // From the cases: hours are feminine and minutes masculine. Hours 0 and 1 take "_hora", and
  // minute 1 takes "_minuto".
  EXPECT_EQ(speech::hours_minutes_steps(1, 5),
            (v{num(1, "um", true), snd("_hora"), num(5, "cinco"), snd("_minutos")}));
  EXPECT_EQ(speech::hours_minutes_steps(22, 1),
            (v{num(22, "vinte e dois", true), snd("_horas"), num(1, "um"), snd("_minuto")}));
  EXPECT_EQ(speech::hours_minutes_steps(0, 30),
            (v{num(0, "zero", true), snd("_hora"), num(30, "trinta"), snd("_minutos")}));
  // Zero minutes drop the minute part.
  EXPECT_EQ(speech::hours_minutes_steps(14, 0), (v{num(14, "quatorze", true), snd("_horas")}));
  // Feminine endings reach the sound names: uma hora, vinte e duas horas.
  EXPECT_EQ(speech::number_sound_names(speech::hours_minutes_steps(1, 5)[0].text, true),
            std::vector<std::string>{"_uma"});
  EXPECT_EQ(speech::number_sound_names(speech::hours_minutes_steps(22, 1)[0].text, true).back(),
            "_duas");
}

TEST(TimeInWords, Weekdays) {
  // 1 Jan 1970 was a Thursday and gives 4, 29 Feb 2000 (a Tuesday) gives 2, so 0 stands for
  // Sunday.
  EXPECT_EQ(speech::weekday_of(1, 1, 1970), 4);
  EXPECT_EQ(speech::weekday_of(16, 12, 2026), 3);
  EXPECT_EQ(speech::weekday_of(29, 2, 2000), 2);
  // Invalid dates give -1: 2023 is not a leap year, month 13 does not exist, and day 0 does not
  // exist.
  EXPECT_EQ(speech::weekday_of(29, 2, 2023), -1);
  EXPECT_EQ(speech::weekday_of(1, 13, 2023), -1);
  EXPECT_EQ(speech::weekday_of(0, 1, 2023), -1);
}

TEST(TimeInWords, Dates) {
  using v = std::vector<speech::spoken_step>;
  // The order is weekday, day, "_de", month, "_de", year. Day 1 is the sound "_primeir", not a
  // number. 2024 splits into the number 2000, "_e" and 24.
  EXPECT_EQ(speech::day_month_year_steps(1, 1, 2024),
            (v{snd("_Segunda"), snd("_primeir"), snd("_de"), snd("_Janeiro"), snd("_de"),
               num(2000, "dois mil "), snd("_e"), num(24, "vinte e quatro")}));
  // A round 2000 adds no "_e" and no remainder.
  EXPECT_EQ(speech::day_month_year_steps(29, 2, 2000),
            (v{snd("_Terca"), num(29, "vinte e nove"), snd("_de"), snd("_Feverei"), snd("_de"),
               num(2000, "dois mil ")}));
  EXPECT_EQ(speech::day_month_year_steps(15, 9, 2010),
            (v{snd("_Quarta"), num(15, "quinze"), snd("_de"), snd("_Setembr"), snd("_de"),
               num(2000, "dois mil "), snd("_e"), num(10, "dez")}));
  // 1999 is said by its last two digits alone.
  EXPECT_EQ(speech::day_month_year_steps(31, 12, 1999),
            (v{snd("_Sexta"), num(31, "trinta e um"), snd("_de"), snd("_Dezembr"), snd("_de"),
               num(99, "noventa e nove")}));
  // Month keys hold up to seven letters after the underscore ("_Feverei", "_Setembr"), so a
  // shorter name such as "_Marco" stays whole.
  EXPECT_EQ(speech::day_month_year_steps(3, 3, 2026)[3], snd("_Marco"));
  EXPECT_EQ(speech::day_month_year_steps(3, 11, 2026)[3], snd("_Novembr"));
}

TEST(TimeInWords, SpeakingUsesTheHooks) {
  temp_folder dir("time-words");
  // Only "_quatorz" has a file, so 14 plays as a 50-sample image, and none of the words of 17
  // yields an image.
  write_file(dir.str() + "_quatorz.wav", wave_bytes(std::vector<uint8_t>(50, 9)));
  for (const char* f : {"teste.IND", "teste.DIF", "regras.rgr", "portug.exc"}) {
    write_file(dir.str() + f, "");
  }
  ASSERT_EQ(speech::synth_start({dir.str(), dir.str(), "teste"}), speech::synth_ready);
  std::vector<std::string> heard;
  // Both hooks feed one list, so the order of sound keys and images is checked together.
  speech::time_words_set_sound_player([&heard](const std::string& key) { heard.push_back(key); });
  speech::number_set_player([&heard](const std::vector<uint8_t>& image) {
    heard.push_back("image " + std::to_string(image.size() - 44));
  });
  speech::speak_hours_minutes(14, 17);
  EXPECT_EQ(heard, (std::vector<std::string>{"image 50", "_horas", "_minutos"}))
      << "the missing word sounds of 17 are skipped";
  heard.clear();
  // A fixed clock makes speak_time and speak_date repeat from run to run. At 14:00 there is no
  // minute part.
  speech::time_words_set_clock([] { return speech::local_clock{2024, 1, 1, 14, 0}; });
  speech::speak_time();
  EXPECT_EQ(heard, (std::vector<std::string>{"image 50", "_horas"}));
  heard.clear();
  speech::speak_date();
  // 2000 and 24 play no image because their word sounds are absent. The "_e" sound key between
  // them still reaches the sound player.
  EXPECT_EQ(heard,
            (std::vector<std::string>{"_Segunda", "_primeir", "_de", "_Janeiro", "_de", "_e"}))
      << "number words without sounds in this folder are skipped";
  // With nullptr the system clock is back. Any hour yields at least one entry.
  speech::time_words_set_clock(nullptr);
  heard.clear();
  speech::speak_time();
  EXPECT_GE(heard.size(), 1u) << "the system clock";
  // The hooks are cleared before synth_end, so no later test calls lambdas that capture this
  // test's locals.
  speech::time_words_set_sound_player(nullptr);
  speech::number_set_player(nullptr);
  speech::synth_end();
}

}  // namespace
