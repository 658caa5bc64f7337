// Tests of the built-in diphone synthesizer: tokens, the splitting of tokens
// into units, the unit fallbacks, cut/keep/gap, pauses, noise, character
// sounds, blocks and start-up results, on small databases written here.
#include "speech/diphone_synth.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "platform/audio.h"
#include "tests/support/speech_fixtures.h"

using speech_test::temp_folder;
using speech_test::write_file;

namespace {

// A run of equal samples in the output.
struct run {
  int value;
  size_t count;
  bool operator==(const run&) const = default;
};

std::ostream& operator<<(std::ostream& os, const run& r) {
  return os << "{" << r.value << "," << r.count << "}";
}

// A started synthesizer on a database of named units; each unit's samples all
// hold one value, so the output tells which units were joined.
class Synth : public ::testing::Test {
 protected:
  temp_folder dir{"diphone-synth"};
  std::vector<std::vector<uint8_t>> blocks;  // wave images handed to the sink
  std::map<std::string, int> value_of;       // unit name -> its sample value

  void start(const std::vector<std::pair<std::string, size_t>>& units) {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> db;
    int value = 1;
    for (const auto& [name, length] : units) {
      if (value == 88) value = 170;  // keep clear of the noise range 88..167
      value_of[name] = value;
      db.push_back({name, std::vector<uint8_t>(length, static_cast<uint8_t>(value))});
      ++value;
    }
    speech_test::write_database(dir.str(), "teste", db);
    write_file(dir.str() + "regras.rgr", "(A)=a\n");
    write_file(dir.str() + "portug.exc", "");
    speech::synth_set_cut(0, 0, 100);
    ASSERT_EQ(speech::synth_start({dir.str(), dir.str(), "teste"}), speech::synth_ready);
    speech::synth_set_sink([this](const std::vector<uint8_t>& image) { blocks.push_back(image); });
    speech::synth_set_key_pending(nullptr);
  }

  void TearDown() override {
    speech::synth_end();
    speech::synth_set_sink(nullptr);
    speech::synth_set_key_pending(nullptr);
  }

  std::vector<uint8_t> samples() const {
    std::vector<uint8_t> all;
    for (const auto& b : blocks) all.insert(all.end(), b.begin() + 44, b.end());
    return all;
  }

  // The runs of equal samples. A unit cut short either ends in the 44-sample
  // fade of its value (audio_fade_out_u8), counted as part of its run, or,
  // when a unit follows at once, the samples the cut left out (44, or fewer
  // at the unit's end, then silence) cross-fade under that unit's first 44
  // samples (audio_cross_fade_u8), counted as part of the following unit's run.
  std::vector<run> runs() const {
    const std::vector<uint8_t> all = samples();
    std::vector<run> out;
    size_t i = 0;
    while (i < all.size()) {
      const size_t start = i;
      for (size_t kept = 44; kept > 0 && !out.empty() && i + 44 < all.size(); --kept) {
        std::vector<uint8_t> rest(44, 128);
        std::fill(rest.begin(), rest.begin() + static_cast<long>(kept),
                  static_cast<uint8_t>(out.back().value));
        std::vector<uint8_t> joined(44, all[i + 44]);
        platform::audio_cross_fade_u8(joined.data(), rest.data(), joined.size());
        if (std::equal(joined.begin(), joined.end(), all.begin() + static_cast<long>(i))) {
          i += 44;
          break;
        }
      }
      const uint8_t v = all[i];
      size_t j = i;
      while (j < all.size() && all[j] == v) ++j;
      std::vector<uint8_t> fade(44, v);
      platform::audio_fade_out_u8(fade.data(), fade.size(), fade.size());
      // Where the fade would start: inside the run (its first samples round
      // to the value itself) or just after it.
      for (size_t f = j + 1; f-- > i && f + 44 > j;) {
        if (f + 44 <= all.size() &&
            std::equal(fade.begin(), fade.end(), all.begin() + static_cast<long>(f))) {
          j = f + 44;
          break;
        }
      }
      out.push_back({v, j - start});
      i = j;
    }
    return out;
  }

  std::vector<run> speak(const std::string& phonemes) {
    blocks.clear();
    speech::synth_speak(phonemes);
    return runs();
  }

  run unit(const std::string& name, size_t count) { return {value_of.at(name), count}; }
};

TEST(WaveHeader, CanonicalLayout) {
  std::vector<uint8_t> h(44);
  speech::make_wave_header(h.data(), 1000, 11025, 1, 8);
  const uint8_t expected[44] = {'R', 'I', 'F',  'F',  0x0C, 0x04, 0,    0,    'W',  'A', 'V',
                                'E', 'f', 'm',  't',  ' ',  16,   0,    0,    0,    1,   0,
                                1,   0,   0x11, 0x2B, 0,    0,    0x11, 0x2B, 0,    0,   1,
                                0,   8,   0,    'd',  'a',  't',  'a',  0xE8, 0x03, 0,   0};
  EXPECT_EQ(std::vector<uint8_t>(expected, expected + 44), h);
}

TEST(NextToken, ReadsTokensAndPauses) {
  size_t pos = 0;
  char term = 0;
  const std::string s = "[k/A /z/a ][abcdefghi/jk]";
  EXPECT_EQ(speech::next_token(s, pos, term), "kA");
  EXPECT_EQ(term, ' ');
  EXPECT_EQ(speech::next_token(s, pos, term), "za");
  EXPECT_EQ(term, ' ');
  EXPECT_EQ(speech::next_token(s, pos, term), "");
  EXPECT_EQ(term, ']');
  EXPECT_EQ(speech::next_token(s, pos, term), "abcdefghi")
      << "a token of more than 8 ends at a '/'";
  EXPECT_EQ(term, '/');
  EXPECT_EQ(speech::next_token(s, pos, term), "jk");
  EXPECT_EQ(pos, s.size());

  const std::string marks = "[ /_ ][|][a_]x]";
  pos = 0;
  EXPECT_EQ(speech::next_token(marks, pos, term), "");
  EXPECT_EQ(speech::next_token(marks, pos, term), "_ ") << "'_' takes any next character";
  EXPECT_EQ(speech::next_token(marks, pos, term), "_TRACO");
  EXPECT_EQ(speech::next_token(marks, pos, term), "a_]x");
}

TEST_F(Synth, UnitsBackToBackWithTheGapAfterEachWord) {
  start({{"$KA", 300}, {"$PA", 200}});
  EXPECT_EQ(speak("[ka][pa]"), (std::vector<run>{unit("$KA", 300), {128, 100}, unit("$PA", 200)}));
  EXPECT_EQ(speak("[ka pa]"), (std::vector<run>{unit("$KA", 300), unit("$PA", 200)}))
      << "no gap after a space";
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0].size(), 44u + 500u);
  EXPECT_EQ(std::string(blocks[0].begin(), blocks[0].begin() + 4), "RIFF");
}

TEST_F(Synth, FixedPausesForSpelledMarks) {
  start({{"$A", 10}});
  EXPECT_EQ(speak("[ /_.]"), (std::vector<run>{{128, 8000}}));
  EXPECT_EQ(speak("[ /_,]"), (std::vector<run>{{128, 4000}}));
  EXPECT_EQ(speak("[ /_:]"), (std::vector<run>{{128, 8000}}));
  EXPECT_EQ(speak("[ /_;]"), (std::vector<run>{{128, 6000}}));
  speech::synth_set_cut(0, 0, 250);
  EXPECT_EQ(speak("[a][a]"), (std::vector<run>{unit("$A", 10), {128, 200}, unit("$A", 10)}))
      << "silence is laid in whole hundreds";
}

TEST_F(Synth, CutAndKeepShortenUnstressedUnits) {
  start({{"$KA", 3000}, {"$PA", 2000}});
  speech::synth_set_cut(400, 0, 0);
  EXPECT_EQ(speak("[ka]"), (std::vector<run>{unit("$KA", 2600)}));
  speech::synth_set_cut(400, 2800, 0);
  EXPECT_EQ(speak("[ka]"), (std::vector<run>{unit("$KA", 2800)}));
  EXPECT_EQ(speak("[pa]"), (std::vector<run>{unit("$PA", 2000)}));
  speech::synth_set_cut(400, 0, 0);
  EXPECT_EQ(speak("[kA]"), (std::vector<run>{unit("$KA", 3000)})) << "stressed: never cut";
  EXPECT_EQ(speak("[kA pa]"), (std::vector<run>{unit("$KA", 3000), unit("$PA", 1600)}))
      << "after the stressed vowel units are cut again";
  speech::synth_set_cut(-400, 0, 0);
  EXPECT_EQ(speak("[ka]"), (std::vector<run>{unit("$KA", 3000)}))
      << "a negative cut does not reach into the next unit";
}

// A unit cut short fades to the silence level over its last 44 samples (4 ms),
// so it neither stops mid-waveform (a click) nor puts a stretch of exact
// silence into the word; a whole unit is played as recorded.
TEST_F(Synth, ShortenedUnitFadesOut) {
  // A square wave of period 50 around the silence level.
  std::vector<uint8_t> wave(3000);
  for (size_t i = 0; i < wave.size(); ++i) wave[i] = static_cast<uint8_t>(i % 50 < 25 ? 168 : 88);
  speech_test::write_database(dir.str(), "onda", {{"$KA", wave}, {"$A", wave}});
  write_file(dir.str() + "regras.rgr", "(A)=a\n");
  write_file(dir.str() + "portug.exc", "");
  ASSERT_EQ(speech::synth_start({dir.str(), dir.str(), "onda"}), speech::synth_ready);
  speech::synth_set_sink([this](const std::vector<uint8_t>& image) { blocks.push_back(image); });
  speech::synth_set_cut(0, 0, 0);
  speak("[kA]");
  EXPECT_EQ(samples(), wave) << "stressed: the whole unit as recorded";
  auto check_fade = [&wave](const std::vector<uint8_t>& got, size_t length, const char* what) {
    ASSERT_EQ(got.size(), length) << what;
    EXPECT_TRUE(std::equal(got.begin(), got.end() - 44, wave.begin())) << what << ": kept as is";
    int previous = 41;
    size_t silent = 0;
    for (size_t i = length - 44; i < length; ++i) {
      const int swing = std::abs(got[i] - 128);
      EXPECT_LE(swing, previous) << what << ": the swing only falls, at " << i;
      EXPECT_LE(swing, std::abs(wave[i] - 128)) << what << ": never louder than recorded, at " << i;
      previous = swing;
      silent += got[i] == 128;
    }
    EXPECT_LE(std::abs(got[length - 22] - 128), 25) << what << ": half-way down at the middle";
    EXPECT_LE(std::abs(got[length - 1] - 128), 1) << what << ": ends at the silence level";
    EXPECT_LT(silent, 11u) << what << ": no millisecond of exact silence";
  };
  speech::synth_set_cut(410, 0, 0);
  speak("[ka]");
  check_fade(samples(), 2590, "cut by 410");
  speech::synth_set_cut(0, 0, 0);
  speak("[as]");  // "a" at the factor 0.7, then a noise burst for the missing "$S"
  const auto all = samples();
  ASSERT_EQ(all.size(), 2100u + 300u);
  check_fade(std::vector<uint8_t>(all.begin(), all.begin() + 2100), 2100, "factor 0.7");
}

// A unit cut short and followed at once by a unit of the same word is not
// faded to silence: the samples the cut left out fade out under the next
// unit's first 44 samples (a cross-fade that keeps every length), so the
// join neither clicks nor dips. Where anything else follows, or the next unit
// is too short to take the fade, the cut unit's own end fades out.
TEST_F(Synth, ShortenedUnitCrossFadesIntoTheNextUnit) {
  // Two square waves of different periods, 40 steps around the silence level.
  auto square = [](size_t period) {
    std::vector<uint8_t> w(3000);
    for (size_t i = 0; i < w.size(); ++i) w[i] = i % period < period / 2 ? 168 : 88;
    return w;
  };
  const std::vector<uint8_t> first = square(50), second = square(36);
  speech_test::write_database(
      dir.str(), "onda",
      {{"$PA", first}, {"$AY", second}, {"$A", second}, {"$Y", std::vector<uint8_t>(30, 150)}});
  write_file(dir.str() + "regras.rgr", "(A)=a\n");
  write_file(dir.str() + "portug.exc", "");
  ASSERT_EQ(speech::synth_start({dir.str(), dir.str(), "onda"}), speech::synth_ready);
  speech::synth_set_sink([this](const std::vector<uint8_t>& image) { blocks.push_back(image); });
  struct Case {
    const char* phonemes;
    int cut;
    size_t kept;                // samples of $PA played
    bool cross_fade;            // the cut-off rest lies under the next unit
    size_t next_at;             // where the next unit starts
    std::vector<uint8_t> next;  // its samples as recorded
  } cases[] = {
      {"[pay]", 0, 1800, true, 1800, second},       // factor 0.6, then $AY
      {"[pa a]", 400, 2600, true, 2600, second},    // cut, then the next syllable
      {"[pa][a]", 400, 2600, false, 2700, second},  // a word gap between them
      {"[pa y]", 400, 2600, false, 2600, std::vector<uint8_t>(30, 150)},  // too short
  };
  for (const auto& c : cases) {
    speech::synth_set_cut(c.cut, 0, 100);
    speak(c.phonemes);
    const std::vector<uint8_t> got = samples();
    ASSERT_EQ(got.size(), c.next_at + c.next.size()) << c.phonemes << ": lengths as designed";
    const std::vector<uint8_t> rest(first.begin() + static_cast<long>(c.kept),
                                    first.begin() + static_cast<long>(c.kept + 44));
    std::vector<uint8_t> expected(first.begin(), first.begin() + static_cast<long>(c.kept));
    if (c.cross_fade) {
      std::vector<uint8_t> joined = c.next;
      platform::audio_cross_fade_u8(joined.data(), rest.data(), rest.size());
      expected.insert(expected.end(), joined.begin(), joined.end());
    } else {
      platform::audio_fade_out_u8(expected.data(), expected.size(), 44);
      expected.resize(c.next_at, 128);
      expected.insert(expected.end(), c.next.begin(), c.next.end());
    }
    EXPECT_EQ(got, expected) << c.phonemes;
    if (c.cross_fade) {
      EXPECT_EQ(speech_test::longest_silence(got), 0u) << c.phonemes << ": no silence at all";
      for (size_t at = c.kept - 22; at < c.kept + 44; ++at) {
        int swing = 0;
        for (size_t k = at; k < at + 11; ++k) swing = std::max(swing, std::abs(got[k] - 128));
        EXPECT_GE(swing, 30) << c.phonemes << ": no dip in the millisecond from " << at;
      }
    }
  }
}

TEST_F(Synth, MissingNasalVowelBecomesClosedVowelAndN) {
  start({{"$KACIRC", 3000}, {"$NN", 500}, {"$I", 1000}, {"$K", 100}});
  speech::synth_set_cut(400, 0, 0);
  EXPECT_EQ(speak("[ka~]"), (std::vector<run>{unit("$KACIRC", 2700), unit("$NN", 90)}));
  EXPECT_EQ(speech::synth_last_stats().fallbacks, 1);
  // For i and u the plain vowel is used (here found through its own fallback).
  EXPECT_EQ(speak("[ki~]"), (std::vector<run>{unit("$K", 81), unit("$I", 900), unit("$NN", 90)}));
}

TEST_F(Synth, FallbacksSplitNames) {
  start({{"$K", 1000}, {"$A", 1000}, {"$ECIRC", 1000}, {"$T", 1000}});
  // A missing consonant-vowel unit: the consonant at 0.9, then the vowel.
  EXPECT_EQ(speak("[ka]"), (std::vector<run>{unit("$K", 900), unit("$A", 1000)}));
  // A missing closed vowel unit: the rest at 0.9, then the vowel with CIRC.
  EXPECT_EQ(speak("[te^]"), (std::vector<run>{unit("$T", 900), unit("$ECIRC", 1000)}));
  // A longer name ending in a consonant is silent.
  speak("");
  speech::find_unit("$KAZ", 1, 1.0);
  EXPECT_EQ(speech::synth_last_stats().silent, 1);
  EXPECT_EQ(speech::synth_last_stats().noise, 0);
}

TEST_F(Synth, OneLetterMissingUnitIsNoise) {
  start({{"$A", 10}});
  speech::synth_seed_noise(7);
  const auto out = speak("[s]");
  const auto all = samples();
  ASSERT_EQ(all.size(), 300u);
  for (uint8_t s : all) {
    EXPECT_GE(s, 88);
    EXPECT_LE(s, 167);
  }
  EXPECT_EQ(speech::synth_last_stats().noise, 1);
  EXPECT_GT(out.size(), 10u) << "noise varies";
}

TEST_F(Synth, TokensSplitIntoUnits) {
  start({{"$P", 100},
         {"$RA", 200},
         {"$KA", 300},
         {"$RR", 400},
         {"$S", 500},
         {"$PA", 1000},
         {"$AY", 600},
         {"$PACIRC", 1000},
         {"$AWTIL", 700},
         {"$LECIRC", 1000},
         {"$EYCIRC", 800},
         {"$DJA", 900},
         {"$TCHI", 1100},
         {"$A", 1000},
         {"$AWCIRC", 1200},
         {"$NHA", 1300}});
  struct Case {
    const char* phonemes;
    std::vector<std::pair<const char*, size_t>> units;
  } cases[] = {
      {"[pra]", {{"$P", 100}, {"$RA", 200}}},            // consonant cluster
      {"[karr]", {{"$KA", 300}, {"$RR", 400}}},          // final rr
      {"[kas]", {{"$KA", 300}, {"$S", 500}}},            // final consonant
      {"[pay]", {{"$PA", 600}, {"$AY", 600}}},           // vowel + semivowel
      {"[pa~w]", {{"$PACIRC", 600}, {"$AWTIL", 700}}},   // nasal diphthong
      {"[le^y]", {{"$LECIRC", 600}, {"$EYCIRC", 800}}},  // closed diphthong
      {"[a^w]", {{"$AWCIRC", 1200}}},                    // mark + semivowel, n = 3
      {"[dja]", {{"$DJA", 900}}},                        // dj is not split
      {"[tchi]", {{"$TCHI", 1100}}},                     // nor is tch
      {"[nha]", {{"$NHA", 1300}}},                       // nor nh
      {"[as]", {{"$A", 700}, {"$S", 500}}},              // final s of a short token
  };
  for (const auto& c : cases) {
    std::vector<run> expected;
    for (const auto& [name, count] : c.units) expected.push_back(unit(name, count));
    EXPECT_EQ(speak(c.phonemes), expected) << c.phonemes;
  }
}

TEST_F(Synth, CharacterSoundsComeFromTheLettersFolder) {
  start({{"$A", 10}});
  write_file(dir.str() + "_67.wav", speech_test::wave_bytes(std::vector<uint8_t>(250, 60)));
  write_file(dir.str() + "_84.wav", speech_test::wave_bytes(std::vector<uint8_t>(150, 70)));
  EXPECT_EQ(speak("[ /_C]"), (std::vector<run>{{60, 250}}));
  EXPECT_EQ(speak("[|]"), (std::vector<run>{{70, 150}})) << "the dash says T";
  EXPECT_EQ(speak("[ /_Q]"), (std::vector<run>{})) << "a missing sound is silent";
  EXPECT_EQ(speech::synth_last_stats().noise, 0);
  write_file(dir.str() + "_66.wav", std::string("RIFF\x04\0\0\0WAVE", 12));
  EXPECT_EQ(speak("[ /_B]"), (std::vector<run>{})) << "a file without data is silent";
}

// A letter's sound that is a pipe or a device that never ends is refused at
// once, as a missing one is: the speech goes on without it.
TEST_F(Synth, LetterSoundThatIsAPipeOrADeviceIsSilent) {
  start({{"$A", 10}});
  ASSERT_EQ(::mkfifo((dir.str() + "_67.wav").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", dir.path / "_84.wav");
  EXPECT_EQ(speak("[ /_C]"), (std::vector<run>{})) << "a pipe";
  EXPECT_EQ(speak("[|]"), (std::vector<run>{})) << "/dev/zero";
}

TEST_F(Synth, LongSpeechIsPlayedInBlocks) {
  start({{"$KA", 60000}});
  std::string phonemes;
  for (int i = 0; i < 5; ++i) phonemes += "[kA]";
  speak(phonemes);
  ASSERT_GE(blocks.size(), 5u);
  size_t total = 0;
  for (const auto& b : blocks) {
    ASSERT_GT(b.size(), 44u);
    const size_t data = b[40] | (b[41] << 8) | (b[42] << 16);
    EXPECT_EQ(data, b.size() - 44);
    EXPECT_LE(data, speech::synth_block_samples);
    total += data;
  }
  EXPECT_EQ(total, 5u * 60000u + 4u * 100u);
}

TEST_F(Synth, PendingKeyEndsTheSpeech) {
  start({{"$KA", 60000}});
  int asked = 0;
  speech::synth_set_key_pending([&asked] { return ++asked > 2; });
  speak("[kA][kA][kA][kA][kA][kA]");
  EXPECT_LE(blocks.size(), 2u);
  EXPECT_GE(blocks.size(), 1u);
}

// A data file of the voice that is a pipe, or /dev/zero through a link, is
// refused at once (no wait, no memory filled): the voice does not start.
TEST(SynthStart, DataFilesThatNeverEndAreRefused) {
  struct refused_case {
    const char* file;  // the file made a pipe or a link to /dev/zero
    int result;        // what starting then says
  };
  const refused_case cases[] = {
      {"x.IND", speech::synth_no_database},
      {"x.DIF", speech::synth_no_database},
      {"regras.rgr", speech::synth_no_rules},
      {"portug.exc", speech::synth_no_rules},
  };
  for (const refused_case& c : cases) {
    for (const bool pipe : {true, false}) {
      temp_folder dir("diphone-synth-refused");
      const std::string d = dir.str();
      write_file(d + "x.IND", "");
      write_file(d + "x.DIF", "");
      write_file(d + "regras.rgr", "(A)=a\n");
      write_file(d + "portug.exc", "");
      std::filesystem::remove(d + c.file);
      if (pipe) {
        ASSERT_EQ(::mkfifo((d + c.file).c_str(), 0600), 0);
      } else {
        std::filesystem::create_symlink("/dev/zero", d + c.file);
      }
      EXPECT_EQ(speech::synth_start({d, d, "x"}), c.result) << c.file << (pipe ? " pipe" : " zero");
      speech::synth_end();
    }
  }
}

TEST(SynthStart, ResultCodes) {
  temp_folder dir("diphone-synth-start");
  const std::string d = dir.str();
  EXPECT_EQ(speech::synth_start({d + "none/", d, "x"}), speech::synth_no_database);
  EXPECT_EQ(speech::synth_start({d, d + "none", "x"}), speech::synth_no_database);
  EXPECT_EQ(speech::synth_start({d, d, "x"}), speech::synth_no_database) << "no index";
  write_file(d + "x.IND", "");
  EXPECT_EQ(speech::synth_start({d, d, "x"}), speech::synth_no_database) << "no data file";
  write_file(d + "x.DIF", "");
  EXPECT_EQ(speech::synth_start({d, d, "x"}), speech::synth_no_rules);
  write_file(d + "regras.rgr", "(A)=a\n");
  EXPECT_EQ(speech::synth_start({d, d, "x"}), speech::synth_no_rules) << "no exceptions";
  write_file(d + "portug.exc", "");
  EXPECT_EQ(speech::synth_start({dir.path.string(), dir.path.string(), "x"}), speech::synth_ready);
  EXPECT_EQ(speech::synth_unit_count(), 0u) << "an empty index starts";
  std::vector<std::vector<uint8_t>> blocks;
  speech::synth_set_sink([&blocks](const std::vector<uint8_t>& image) { blocks.push_back(image); });
  speech::synth_speak("[a]");
  EXPECT_EQ(speech::synth_last_stats().noise, 1) << "every lookup falls back";
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0].size(), 344u);
  speech::synth_end();
  speech::synth_set_sink(nullptr);
}

}  // namespace
