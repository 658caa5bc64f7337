// The voice choice: the engine asked for by the configuration keys and the
// word chosen for the run, and the SERVFALA settings an engine starts with.
#include "speech/voice_selection.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/console_fixture.h"

namespace {

// A private configuration; no voice chosen before or after.
class VoiceSelectionTest : public ::testing::Test {
 protected:
  void SetUp() override { speech::set_voice_override(""); }
  void TearDown() override { speech::set_voice_override(""); }
  void write_config(const std::string& text) { config.write_ini(text); }

  config_folder config;
};

TEST_F(VoiceSelectionTest, TheWordChosenWinsOverTheKeys) {
  struct wanted_case {
    const char* ini;   // the configuration file
    const char* word;  // the voice chosen for the run ("": none)
    bool wanted;       // an engine is asked for
    int type;          // ... of this type
  };
  const wanted_case cases[] = {
      {"", "", false, 0},
      {"[TRADUTOR]\nSAPI=S\n[SERVFALA]\nTIPOSAPI=5\n", "", true, 5},
      {"[TRADUTOR]\nSAPI=N\n[SERVFALA]\nTIPOSAPI=5\n", "", false, 5},
      {"[TRADUTOR]\nSAPI=S\n[SERVFALA]\nTIPOSAPI=5\n", "builtin", false, 5},
      {"[TRADUTOR]\nSAPI=N\n[SERVFALA]\nTIPOSAPI=5\n", "espeak", true, 4},
      {"[SERVFALA]\nTIPOSAPI=4\n", "portugues", true, 3},
      {"", "speechd", true, 5},
      {"[TRADUTOR]\nSAPI=S\n[SERVFALA]\nTIPOSAPI=3\n", "sapi", true, 3},  // unknown word: the keys
  };
  for (const wanted_case& c : cases) {
    write_config(c.ini);
    speech::set_voice_override(c.word);
    int type = -1;
    EXPECT_EQ(speech::engine_wanted(type), c.wanted) << c.ini << " / " << c.word;
    EXPECT_EQ(type, c.type) << c.ini << " / " << c.word;
  }
}

TEST_F(VoiceSelectionTest, EachWordNamesItsEngineType) {
  EXPECT_EQ(speech::voice_engine_type("builtin"), 0);
  EXPECT_EQ(speech::voice_engine_type("portugues"), 3);
  EXPECT_EQ(speech::voice_engine_type("espeak"), 4);
  EXPECT_EQ(speech::voice_engine_type("speechd"), 5);
  EXPECT_EQ(speech::voice_engine_type(""), -1);
}

TEST_F(VoiceSelectionTest, EngineRateAndPitchAreClampedToTheirRanges) {
  struct engine_case {
    int type;           // TIPOSAPI
    const char* rate;   // VELOCIDADE of SERVFALA
    const char* pitch;  // TOM of SERVFALA
    int want_rate;
    int want_pitch;
  };
  const engine_case cases[] = {
      {3, "", "", 0, 0},
      {3, "7", "-4", 7, -4},
      {3, "10", "10", 10, 10},
      {3, "11", "11", 0, 10},  // beyond 10 the rate is 0, as for every type but 4
      {5, "2000000000", "2000000000", 0, 10},
      {3, "-11", "-11", -10, -10},
      {3, "-2147483648", "-99999999999999999999", -10, -10},
      {4, "15", "3", 15, 3},  // espeak-ng keeps a rate beyond 10
      {4, "99999999999", "x", 20, 0},
      {4, "-500", "0", -10, 0},
  };
  for (const engine_case& c : cases) {
    write_config(std::string("[SERVFALA]\nVOZ=2\nVELOCIDADE=") + c.rate + "\nTOM=" + c.pitch +
                 "\n");
    const speech::engine_settings e = speech::engine_settings_for(c.type);
    EXPECT_EQ(e.voice, 2) << c.type << " " << c.rate << " " << c.pitch;
    EXPECT_EQ(e.rate, c.want_rate) << c.type << " " << c.rate;
    EXPECT_EQ(e.pitch, c.want_pitch) << c.type << " " << c.pitch;
  }
}

}  // namespace
