// The synthesis driver of the Portuguese voice over an MBROLA program: chunks,
// padding, the output file, empty texts, failures at start, a child that dies
// or hangs, and texts of any bytes. Each test runs twice: over the real
// `mbrola` program with the Debian br4 voice (skipped when it is missing),
// and over tests/support/fake_mbrola, which speaks the same pipe protocol
// with a tone for each phoneme, so the protocol is covered everywhere.
#include "tts/voice.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/tts/tts_test_util.h"
#include "tts/mbrola.h"

namespace {

using tts_test::data_path;
using tts_test::scratch_file;

// What the driver handed to its playback.
struct played {
  std::vector<std::vector<uint8_t>> images;  // each wave image handed over
  int switch_reads = 0;                      // get_switches calls
  int switch_writes = 0;                     // set_switches calls
  bool speed_up = true, compress = true;     // the playback's switches
};
played record;

void keep_image(const uint8_t* image, size_t size) {
  record.images.emplace_back(image, image + size);
}
void read_switches(bool& speed_up, bool& compress) {
  ++record.switch_reads;
  speed_up = record.speed_up;
  compress = record.compress;
}
void write_switches(bool speed_up, bool compress) {
  ++record.switch_writes;
  record.speed_up = speed_up;
  record.compress = compress;
}

uint32_t le32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t le16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

bool mbrola_installed() {
  return std::system("command -v mbrola >/dev/null 2>&1") == 0 &&
         access("/usr/share/mbrola/br4/br4", R_OK) == 0;
}

// The MBROLA program a test runs over.
struct synthesizer {
  const char* name;  // test name suffix
  bool real;         // the real mbrola with br4, else the fake
};

const synthesizer synthesizers[] = {{"RealMbrola", true}, {"FakeMbrola", false}};

// The program and the voice database of a synthesizer ("" for the default br4).
std::string program_of(const synthesizer& s) {
  return s.real ? "mbrola" : std::string(TORVELIN_BINARY_DIR) + "/tests/fake_mbrola";
}
std::string database_of(const synthesizer& s) {
  return s.real ? "" : scratch_file("fake-voice", "fake mbrola voice\n");
}

// The sum of the durations of the phoneme lines of a text, in ms.
long planned_ms(const std::string& text, double duration_factor) {
  long ms = 0;
  for (const std::string& line : tts::tts_phoneme_lines(text, duration_factor, 1.0)) {
    const size_t blank = line.find(' ');
    if (!line.empty() && line[0] != ';' && blank != std::string::npos)
      ms += std::atol(line.c_str() + blank + 1);
  }
  return ms;
}

// A 16000 Hz, 16-bit, mono header with the data size; the image's samples.
void expect_image(const std::vector<uint8_t>& image) {
  ASSERT_GE(image.size(), 44u);
  EXPECT_EQ(std::string(image.begin(), image.begin() + 4), "RIFF");
  EXPECT_EQ(le16(&image[22]), 1);
  EXPECT_EQ(le32(&image[24]), 16000u);
  EXPECT_EQ(le32(&image[28]), 32000u);
  EXPECT_EQ(le16(&image[32]), 2);
  EXPECT_EQ(le16(&image[34]), 16);
  EXPECT_EQ(le32(&image[40]), image.size() - 44);
  EXPECT_EQ(le32(&image[4]), image.size() - 8);
}

double rms(const std::vector<uint8_t>& bytes, size_t from) {
  double sum = 0;
  size_t n = 0;
  for (size_t i = from; i + 1 < bytes.size(); i += 2, ++n) {
    const int16_t v = static_cast<int16_t>(bytes[i] | (bytes[i + 1] << 8));
    sum += static_cast<double>(v) * v;
  }
  return n ? std::sqrt(sum / n) : 0;
}

class VoiceTest : public ::testing::TestWithParam<synthesizer> {
 protected:
  void SetUp() override {
    if (GetParam().real && !mbrola_installed()) {
      GTEST_SKIP() << "mbrola or its br4 voice is not installed";
    }
    program_ = program_of(GetParam());
    database_ = database_of(GetParam());
    record = played{};
    tts::tts_playback p;
    p.play = keep_image;
    p.get_switches = read_switches;
    p.set_switches = write_switches;
    tts::tts_set_playback(p);
    tts::tts_set_output_file("");
    tts::mbrola_set_program(program_);
    tts::mbrola_set_timeouts(3000, 5000);
    tts::tts_set_factors(1.0, 1.0);
  }
  void TearDown() override {
    tts::tts_end();
    tts::tts_set_output_file("");
    tts::tts_set_playback({});
  }
  // Starts the voice on the synthesizer's database.
  int start() {
    return tts::tts_start(database_, data_path("portug.nrl"), data_path("portug.exc"),
                          data_path("portug.abr"), data_path("portug.pro"),
                          data_path("portug.dfn"));
  }
  std::vector<uint8_t> all_samples() const {
    std::vector<uint8_t> out;
    for (const auto& image : record.images) out.insert(out.end(), image.begin() + 44, image.end());
    return out;
  }
  std::string program_;   // the MBROLA program of this run
  std::string database_;  // its voice database ("" for the default br4)
};

INSTANTIATE_TEST_SUITE_P(Synthesizers, VoiceTest, ::testing::ValuesIn(synthesizers),
                         [](const ::testing::TestParamInfo<synthesizer>& info) {
                           return std::string(info.param.name);
                         });

TEST_P(VoiceTest, ASentenceComesOutAsSpeechOfItsPlannedLengthInChunks) {
  ASSERT_EQ(start(), 1) << tts::tts_last_error();
  tts::tts_set_factors(1.0, 1.0);
  const std::string text = tts_test::cp("O computador joga cavalo de g1 para f3, e você pensa.");
  EXPECT_TRUE(tts::tts_speak(text));
  ASSERT_GE(record.images.size(), 2u);
  for (const std::vector<uint8_t>& image : record.images) {
    expect_image(image);
    // Handed over before the next delivery (at most 32000 bytes) brought it
    // to 16000 bytes: only a single delivery makes a larger chunk.
    EXPECT_LE(image.size() - 44, 32000u);
  }
  // MBROLA gives the sum of the durations give or take a pitch period (the
  // fake gives the sum).
  const long ms = planned_ms(text, 1.0);
  const std::vector<uint8_t> samples = all_samples();
  EXPECT_NEAR(static_cast<double>(samples.size()), ms * 32.0, 1280.0);
  EXPECT_GT(rms(samples, 0), 300.0) << "the chunks hold silence, not speech";
  // The playback's switches were turned off for the speech and given back.
  EXPECT_TRUE(record.speed_up);
  EXPECT_TRUE(record.compress);
  EXPECT_EQ(record.switch_writes, 2);
}

// The first image of a text is small, so the player starts at once, and the
// sound begins within 40 ms of its start (the opening pause is cut to 20 ms,
// less before the silent closure of a p or t).
TEST_P(VoiceTest, TheFirstChunkIsSmallAndItsSoundBeginsWithin40Ms) {
  ASSERT_EQ(start(), 1) << tts::tts_last_error();
  tts::tts_set_factors(0.8, 1.0);
  for (const char* text : {"Cavalo e4, cavalo f3.", "Peão e4.", "Torre a1.", "A dama toma."}) {
    record.images.clear();
    EXPECT_TRUE(tts::tts_speak(tts_test::cp(text))) << text;
    ASSERT_GE(record.images.size(), 2u) << text;
    const std::vector<uint8_t>& first = record.images[0];
    EXPECT_GE(first.size() - 44, 3200u) << text;
    EXPECT_LT(first.size() - 44, 6400u) << text;
    size_t sound = first.size();
    for (size_t i = 44; i + 1 < first.size() && sound == first.size(); i += 2) {
      if (std::abs(static_cast<int16_t>(first[i] | (first[i + 1] << 8))) > 512) sound = i - 44;
    }
    EXPECT_LE(sound, 40u * 32u) << text << ": the sound begins at byte " << sound;
  }
}

TEST_P(VoiceTest, BlankTextsTouchNeitherMbrolaNorThePlayback) {
  ASSERT_EQ(start(), 1);
  for (const char* text : {"", "   ", "\t\r\n", "\x01\x02 \x1f"}) {
    EXPECT_TRUE(tts::tts_speak(text));
  }
  EXPECT_TRUE(record.images.empty());
  EXPECT_EQ(record.switch_reads + record.switch_writes, 0);
}

TEST_P(VoiceTest, AnUtteranceShorterThan256BytesIsPaddedWithSilence) {
  ASSERT_EQ(start(), 1);
  tts::tts_set_factors(0.02, 1.0);
  EXPECT_TRUE(tts::tts_speak("a"));
  ASSERT_EQ(record.images.size(), 1u);
  expect_image(record.images[0]);
  EXPECT_EQ(record.images[0].size(), 44u + 256u);
}

TEST_P(VoiceTest, TheOutputFileGetsItsHeaderFixedAtTheEnd) {
  const std::string wav = scratch_file("fala.wav", "");
  tts::tts_set_output_file(wav);
  ASSERT_EQ(start(), 1) << tts::tts_last_error();
  EXPECT_TRUE(tts::tts_writing_to_file());
  EXPECT_TRUE(tts::tts_speak("Xeque mate."));
  EXPECT_FALSE(tts::tts_busy());
  tts::tts_stop();
  EXPECT_TRUE(record.images.empty());
  std::ifstream before(wav, std::ios::binary);
  std::vector<uint8_t> head(44);
  before.read(reinterpret_cast<char*>(head.data()), 44);
  EXPECT_EQ(le32(&head[40]), 0u) << "the data size stays 0 until the end";
  before.close();
  tts::tts_end();
  std::ifstream after(wav, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(after)), {});
  expect_image(bytes);
  EXPECT_GT(bytes.size(), 44u + 16000u);
  EXPECT_GT(rms(bytes, 44), 300.0);
}

// Each failure of the start: the result, the text, and a later start works.
struct start_failure {
  const char* name;          // what is wrong
  const char* program;       // the MBROLA program ("" for the synthesizer's own)
  const char* database;      // the database argument ("" for the synthesizer's own)
  const char* prosody;       // the prosody file ("" = the real one)
  const char* text;          // tts_last_error (UTF-8), "" when none is set
  bool child_kept;           // a data-file failure leaves MBROLA started, until tts_end
  tts::mbrola_failure kind;  // MBROLA's kind of failure (none when MBROLA started)
};

TEST_P(VoiceTest, EachFailureAtStartAnswersZeroAndTheNextStartWorks) {
  const std::string corrupt = scratch_file("br4-corrupt", std::string(4096, '\x5a'));
  const std::string bad_prosody = scratch_file("bad.pro", "nada disto e prosodia\n");
  const start_failure cases[] = {
      {"missing program", "/nonexistent/mbrola", "", "", "", false,
       tts::mbrola_failure::program_missing},
      {"program not in PATH", "mbrola-that-is-not-there", "", "", "", false,
       tts::mbrola_failure::program_missing},
      {"missing database", "", "/nonexistent/br4", "", "", false,
       tts::mbrola_failure::database_unreadable},
      {"unknown database name", "", "zz9", "", "", false, tts::mbrola_failure::database_unreadable},
      {"corrupt database", "", corrupt.c_str(), "", "", false, tts::mbrola_failure::program_failed},
      {"missing prosody file", "", "", "/nonexistent/portug.pro", "Erro no arquivo de prosódia",
       true, tts::mbrola_failure::none},
      {"bad prosody file", "", "", bad_prosody.c_str(), "Erro no arquivo de prosódia", true,
       tts::mbrola_failure::none},
  };
  for (const start_failure& c : cases) {
    SCOPED_TRACE(c.name);
    tts::mbrola_set_program(*c.program ? c.program : program_);
    const std::string prosody = *c.prosody ? c.prosody : data_path("portug.pro");
    EXPECT_EQ(tts::tts_start(*c.database ? c.database : database_, data_path("portug.nrl"),
                             data_path("portug.exc"), data_path("portug.abr"), prosody,
                             data_path("portug.dfn")),
              0);
    EXPECT_EQ(tts_test::u8(tts::tts_last_error()).substr(0, std::string(c.text).size()), c.text);
    char why[256];
    if (!*c.text) {
      tts::lastErrorStr_MBR(why, sizeof why);
      EXPECT_STRNE(why, "") << "MBROLA's own reason";
    }
    EXPECT_EQ(tts::mbrola_child_pid() > 0, c.child_kept);
    EXPECT_EQ(tts::mbrola_last_failure(), c.kind);
    tts::tts_end();
    EXPECT_EQ(tts::mbrola_child_pid(), -1) << "no child is left running";
    tts::mbrola_set_program(program_);
    EXPECT_EQ(start(), 1) << tts::tts_last_error();
    EXPECT_TRUE(tts::tts_speak("sim"));
    tts::tts_end();
  }
}

// MBROLA started early, then the voice's start: what the start makes of it.
struct early_case {
  const char* name;          // what is started early
  const char* early_db;      // the early child's database ("" for the synthesizer's own)
  const char* start_db;      // the start's database ("" for the synthesizer's own)
  bool early_started;        // tts_start_early answers
  bool started;              // tts_start answers 1
  bool child_taken;          // the start kept the early child (no second process)
  tts::mbrola_failure kind;  // MBROLA's kind of failure after the start
};

TEST_P(VoiceTest, AnEarlyStartedMbrolaIsTakenByTheStartOfItsDatabaseOnly) {
  const std::string corrupt = scratch_file("br4-corrupt", std::string(4096, '\x5a'));
  const early_case cases[] = {
      {"the same database", "", "", true, true, true, tts::mbrola_failure::none},
      {"a corrupt database fails at the start", corrupt.c_str(), corrupt.c_str(), true, false,
       false, tts::mbrola_failure::program_failed},
      {"another database: the early child is ended", corrupt.c_str(), "", true, true, false,
       tts::mbrola_failure::none},
      {"a missing database starts nothing", "/nonexistent/br4", "", false, true, false,
       tts::mbrola_failure::none},
  };
  for (const early_case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(tts::tts_start_early(*c.early_db ? c.early_db : database_), c.early_started);
    const int early_pid = tts::mbrola_child_pid();
    EXPECT_EQ(early_pid > 0, c.early_started);
    const int result = tts::tts_start(*c.start_db ? c.start_db : database_, data_path("portug.nrl"),
                                      data_path("portug.exc"), data_path("portug.abr"),
                                      data_path("portug.pro"), data_path("portug.dfn"));
    EXPECT_EQ(result, c.started ? 1 : 0) << tts::tts_last_error();
    EXPECT_EQ(tts::mbrola_last_failure(), c.kind);
    if (c.started) {
      EXPECT_EQ(tts::mbrola_child_pid() == early_pid, c.child_taken);
      record.images.clear();
      EXPECT_TRUE(tts::tts_speak("sim"));
      EXPECT_FALSE(record.images.empty());
    }
    tts::tts_end();
    EXPECT_EQ(tts::mbrola_child_pid(), -1) << "no child is left running";
    if (early_pid > 0) {
      EXPECT_NE(kill(early_pid, 0), 0) << "the early child is reaped";
    }
  }
}

TEST_P(VoiceTest, AChildThatDiesOrHangsMakesSpeakFailAndTheNextOneWorks) {
  tts::mbrola_set_timeouts(400, 5000);
  for (int sig : {SIGKILL, SIGSTOP}) {
    SCOPED_TRACE(sig == SIGKILL ? "dies" : "hangs");
    ASSERT_EQ(start(), 1);
    const int pid = tts::mbrola_child_pid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, sig), 0);
    EXPECT_FALSE(tts::tts_speak("Uma frase que nunca sai."));
    // The old child was ended and reaped, and a new one speaks.
    EXPECT_NE(tts::mbrola_child_pid(), pid);
    EXPECT_NE(kill(pid, 0), 0) << "the old child is gone, not a zombie";
    record.images.clear();
    EXPECT_TRUE(tts::tts_speak("Agora sim."));
    EXPECT_FALSE(record.images.empty());
    tts::tts_end();
  }
}

// The playback of the key cut: the key is pending once the first chunk came;
// each call is counted in order.
struct cut_record {
  int images = 0;           // chunks handed over
  int images_at_stop = -1;  // chunks handed over when the playback was stopped
  int stops = 0;            // stop calls
};
cut_record cut;

void count_image(const uint8_t* image, size_t size) {
  keep_image(image, size);
  ++cut.images;
}
void count_stop() {
  if (cut.stops++ == 0) cut.images_at_stop = cut.images;
}
bool key_after_first_chunk() {
  return cut.images > 0;
}

TEST_P(VoiceTest, AKeyStopsThePlaybackAtOnceAndMbrolaIsRestartedWithoutWaiting) {
  tts::tts_playback p;
  p.play = count_image;
  p.stop = count_stop;
  p.key_pending = key_after_first_chunk;
  tts::tts_set_playback(p);
  ASSERT_EQ(start(), 1);
  const int pid = tts::mbrola_child_pid();
  ASSERT_GT(pid, 0);
  cut = {};
  std::string text;
  for (int i = 0; i < 6; ++i) text += "O computador joga cavalo de g1 para f3, e voc\xEA pensa. ";
  EXPECT_TRUE(tts::tts_speak(text));
  // The playback was stopped by the voice itself, right after the chunk that
  // the key followed, and nothing came after it.
  EXPECT_EQ(cut.stops, 1);
  EXPECT_EQ(cut.images_at_stop, 1);
  EXPECT_EQ(cut.images, 1);
  // MBROLA held the rest of the text: a new child took its place, and the old
  // one is gone (reaped, not a zombie).
  const int restarted = tts::mbrola_child_pid();
  EXPECT_GT(restarted, 0);
  EXPECT_NE(restarted, pid);
  EXPECT_NE(kill(pid, 0), 0);
  // The next text is whole: nothing of the cut one is left in it.
  p.key_pending = nullptr;
  tts::tts_set_playback(p);
  record.images.clear();
  const std::string next = "Agora sim.";
  EXPECT_TRUE(tts::tts_speak(next));
  EXPECT_NEAR(static_cast<double>(all_samples().size()), planned_ms(next, 1.0) * 32.0, 1280.0);
  EXPECT_EQ(tts::mbrola_child_pid(), restarted) << "a clean utterance keeps MBROLA warm";
}

TEST_P(VoiceTest, TextsOfAnyBytesAreSpokenWithoutCrashOrHang) {
  ASSERT_EQ(start(), 1);
  std::string odd;
  for (int i = 0; i < 2000; ++i) odd += static_cast<char>((i * 37 + 11) % 256);
  std::string long_marks;
  while (long_marks.size() < 100000) long_marks += "\x01\x81\x8d\x8f\x90\x9d\x7f\x02";
  const std::string cases[] = {odd, long_marks, "#\n_ 9999\n#", "\xc3\x28\xa0\xa1 x\xff\xfe"};
  for (const std::string& text : cases) {
    EXPECT_TRUE(tts::tts_speak(text)) << "a text of " << text.size() << " bytes";
  }
}

}  // namespace
