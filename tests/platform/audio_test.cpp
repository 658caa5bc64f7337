// Tests of the sound output: the capture record and WAV file, the designed
// timing of null and capture on a virtual clock, reset and close, the looping
// sound, and the SDL backend on SDL's dummy driver and without any device.
#include "platform/audio.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/byte_order.h"

namespace {

std::int64_t virtual_now = 0;
std::int64_t virtual_clock() {
  return virtual_now;
}

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    virtual_now = 1000;
    platform::audio_set_clock(virtual_clock);
  }
  void TearDown() override {
    platform::audio_end();
    platform::audio_set_clock(nullptr);
  }
};

const platform::audio_format mono8{11025, 8, 1};
const platform::audio_format mono16{11025, 16, 1};
const platform::audio_format stereo16{44100, 16, 2};

std::vector<std::uint8_t> ramp(std::size_t n, std::uint8_t first = 0) {
  std::vector<std::uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(first + i);
  return v;
}

std::vector<std::uint32_t> poll_all() {
  std::vector<std::uint32_t> done;
  platform::audio_poll(done);
  return done;
}

std::vector<std::uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return platform::read_le32(b.data() + at);
}

std::uint32_t le16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return platform::read_le16(b.data() + at);
}

std::string temp_path(const char* name) {
  return ::testing::TempDir() + "torvelin_audio_" + name + ".wav";
}

// The rest of a cut sound fades out under the start of the next one: the sum
// is the next sound plus the faded rest, rounded and clamped, and never the
// silence level where either sound is not silent.
TEST(CrossFade, LaysTheFadingRestUnderTheNextSound) {
  struct Case {
    const char* what;
    int next, rest;            // constant levels of the two sounds
    int first_min, first_max;  // the first sum
    int last_min, last_max;    // the last sum
  } cases[] = {
      {"rest under silence", 128, 168, 167, 168, 129, 129},
      {"silent rest", 168, 128, 168, 168, 168, 168},
      {"rests that cancel stay one step on the side of the next sound", 129, 127, 129, 129, 129,
       129},
      {"rest below silence", 128, 88, 88, 89, 127, 127},
      {"clamped", 250, 250, 255, 255, 250, 250},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> next(44, static_cast<uint8_t>(c.next));
    const std::vector<uint8_t> rest(44, static_cast<uint8_t>(c.rest));
    platform::audio_cross_fade_u8(next.data(), rest.data(), next.size());
    EXPECT_GE(next.front(), c.first_min) << c.what;
    EXPECT_LE(next.front(), c.first_max) << c.what;
    EXPECT_GE(next.back(), c.last_min) << c.what;
    EXPECT_LE(next.back(), c.last_max) << c.what;
    for (size_t k = 1; k < next.size(); ++k) {
      EXPECT_LE(std::abs(next[k] - c.next), std::abs(next[k - 1] - c.next))
          << c.what << ": the rest only fades, at " << k;
    }
    EXPECT_EQ(std::count(next.begin(), next.end(), 128), 0) << c.what;
  }
  // Half-way through, the rest is at half its level.
  std::vector<uint8_t> next(44, 128);
  const std::vector<uint8_t> rest(44, 208);
  platform::audio_cross_fade_u8(next.data(), rest.data(), next.size());
  EXPECT_NEAR(next[21] - 128, 40, 3);
}

TEST_F(AudioTest, CaptureRecordsEveryBlockWithItsFormat) {
  ASSERT_TRUE(platform::audio_start(platform::audio_backend::capture));
  EXPECT_EQ(platform::audio_active_backend(), platform::audio_backend::capture);
  ASSERT_EQ(platform::audio_open(mono8), platform::audio_ok);
  std::vector<std::uint8_t> a = ramp(300), b = ramp(5, 200);
  ASSERT_TRUE(platform::audio_queue(a.data(), a.size(), 1));
  ASSERT_EQ(platform::audio_open(stereo16), platform::audio_ok);
  ASSERT_TRUE(platform::audio_queue(b.data(), b.size(), 2));  // 5 bytes: one whole 4-byte frame

  const std::vector<platform::audio_event>& ev = platform::audio_capture_events();
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[0].kind, platform::audio_event_kind::block);
  EXPECT_EQ(ev[0].id, 1u);
  EXPECT_EQ(ev[0].format.rate, 11025);
  EXPECT_EQ(ev[0].format.bits, 8);
  EXPECT_EQ(ev[0].format.channels, 1);
  EXPECT_EQ(ev[0].bytes, a);
  EXPECT_EQ(ev[0].at_ms, 1000);
  EXPECT_EQ(ev[1].id, 2u);
  EXPECT_EQ(ev[1].format.rate, 44100);
  EXPECT_EQ(ev[1].format.bits, 16);
  EXPECT_EQ(ev[1].format.channels, 2);
  EXPECT_EQ(ev[1].bytes, std::vector<std::uint8_t>(b.begin(), b.begin() + 4));

  platform::audio_capture_clear();
  EXPECT_TRUE(platform::audio_capture_events().empty());
}

TEST_F(AudioTest, CaptureFileIsACanonicalWaveOfTheBlocks) {
  std::string path = temp_path("same");
  ASSERT_TRUE(platform::audio_start(platform::audio_backend::capture, path));
  ASSERT_EQ(platform::audio_open(mono8), platform::audio_ok);
  std::vector<std::uint8_t> a = ramp(100), b = ramp(51, 7);
  ASSERT_TRUE(platform::audio_queue(a.data(), a.size(), 1));
  ASSERT_TRUE(platform::audio_queue(b.data(), b.size(), 2));

  // Complete after every block, before the end.
  std::vector<std::uint8_t> f = read_file(path);
  ASSERT_EQ(f.size(), 44u + 151u);
  EXPECT_EQ(std::string(f.begin(), f.begin() + 4), "RIFF");
  EXPECT_EQ(le32(f, 4), 151u + 36u);
  EXPECT_EQ(std::string(f.begin() + 8, f.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(le32(f, 16), 16u);
  EXPECT_EQ(le16(f, 20), 1u);      // PCM
  EXPECT_EQ(le16(f, 22), 1u);      // mono
  EXPECT_EQ(le32(f, 24), 11025u);  // rate
  EXPECT_EQ(le32(f, 28), 11025u);  // bytes per second
  EXPECT_EQ(le16(f, 32), 1u);      // block align
  EXPECT_EQ(le16(f, 34), 8u);      // bits
  EXPECT_EQ(std::string(f.begin() + 36, f.begin() + 40), "data");
  EXPECT_EQ(le32(f, 40), 151u);
  std::vector<std::uint8_t> data(f.begin() + 44, f.end());
  std::vector<std::uint8_t> both = a;
  both.insert(both.end(), b.begin(), b.end());
  EXPECT_EQ(data, both);
  platform::audio_end();
  EXPECT_EQ(read_file(path), f);
  std::remove(path.c_str());
}

// The file is true to time: a block queued after the one before has ended
// (a pause) is preceded by that much silence; one queued while another plays,
// or first of all, is not. After a reset the silence counts from the cut.
TEST_F(AudioTest, CaptureFileHoldsThePausesAsSilence) {
  std::string path = temp_path("pauses");
  ASSERT_TRUE(platform::audio_start(platform::audio_backend::capture, path));
  ASSERT_EQ(platform::audio_open(mono8), platform::audio_ok);
  virtual_now = 1500;
  std::vector<std::uint8_t> a = ramp(1103, 1), b = ramp(50, 3), c = ramp(20, 5);
  ASSERT_TRUE(platform::audio_queue(a.data(), a.size(), 1));  // 100 ms: it ends at 1600
  virtual_now = 1550;
  ASSERT_TRUE(platform::audio_queue(b.data(), b.size(), 2));  // queued while a plays
  virtual_now = 1804;                                         // b ended at 1604.58
  ASSERT_TRUE(platform::audio_queue(c.data(), c.size(), 3));
  virtual_now = 1805;
  platform::audio_reset();  // c is cut at once
  virtual_now = 1905;
  ASSERT_TRUE(platform::audio_queue(b.data(), b.size(), 4));
  platform::audio_end();
  const std::vector<std::uint8_t> f = read_file(path);
  std::vector<std::uint8_t> expected = a;
  expected.insert(expected.end(), b.begin(), b.end());
  expected.insert(expected.end(), 2198, 128);  // 1804 - 1604.58 ms at 11025 Hz
  expected.insert(expected.end(), c.begin(), c.end());
  expected.insert(expected.end(), 1102, 128);  // 100 ms after the cut
  expected.insert(expected.end(), b.begin(), b.end());
  ASSERT_GE(f.size(), 44u);
  EXPECT_EQ(std::vector<std::uint8_t>(f.begin() + 44, f.end()), expected);
  EXPECT_EQ(le32(f, 40), expected.size());
  std::remove(path.c_str());
}

TEST_F(AudioTest, CaptureFileConvertsLaterFormatsToTheFirst) {
  std::string path = temp_path("convert");
  ASSERT_TRUE(platform::audio_start(platform::audio_backend::capture, path));
  ASSERT_EQ(platform::audio_open(mono8), platform::audio_ok);
  std::uint8_t first[2] = {128, 255};
  ASSERT_TRUE(platform::audio_queue(first, 2, 1));
  // 16-bit mono, same rate: +0.5, -0.5, -1.0 full scale.
  ASSERT_EQ(platform::audio_open(mono16), platform::audio_ok);
  std::uint8_t second[6] = {0x00, 0x40, 0x00, 0xC0, 0x00, 0x80};
  ASSERT_TRUE(platform::audio_queue(second, 6, 2));
  // 16-bit stereo at twice the rate: 4 frames become 2 mono frames.
  ASSERT_EQ(platform::audio_open({22050, 16, 2}), platform::audio_ok);
  std::uint8_t third[16] = {0x00, 0x40, 0x00, 0x40, 0, 0, 0, 0, 0x00, 0xC0, 0x00, 0x40, 0, 0, 0, 0};
  ASSERT_TRUE(platform::audio_queue(third, 16, 3));
  platform::audio_end();
  std::vector<std::uint8_t> f = read_file(path);
  ASSERT_EQ(f.size(), 44u + 7u);
  EXPECT_EQ(le32(f, 24), 11025u);
  EXPECT_EQ(le16(f, 34), 8u);
  EXPECT_EQ(le32(f, 40), 7u);
  std::vector<std::uint8_t> data(f.begin() + 44, f.end());
  EXPECT_EQ(data, (std::vector<std::uint8_t>{128, 255, 192, 64, 0, 192, 128}));
  std::remove(path.c_str());
}

TEST_F(AudioTest, CaptureFileThatCannotBeMadeFallsBackToNull) {
  EXPECT_FALSE(
      platform::audio_start(platform::audio_backend::capture, "/nonexistent-folder/x.wav"));
  EXPECT_EQ(platform::audio_active_backend(), platform::audio_backend::null);
  EXPECT_EQ(platform::audio_open(mono8), platform::audio_ok);
}

// Designed timing: each block takes its playing time after the one before it.
class DesignedTimingTest : public AudioTest,
                           public ::testing::WithParamInterface<platform::audio_backend> {};

TEST_P(DesignedTimingTest, BlocksFinishWhenTheirTimeHasPassed) {
  ASSERT_TRUE(platform::audio_start(GetParam()));
  ASSERT_EQ(platform::audio_open(mono8), platform::audio_ok);
  std::vector<std::uint8_t> second(11025), half(5513);
  ASSERT_TRUE(platform::audio_queue(second.data(), second.size(), 7));  // 1000 ms
  ASSERT_TRUE(platform::audio_queue(half.data(), half.size(), 8));      // 500.04 ms after it
  EXPECT_EQ(platform::audio_pending(), 2u);
  EXPECT_EQ(platform::audio_next_finish_ms(), 2000);
  virtual_now = 1999;
  EXPECT_TRUE(poll_all().empty());
  virtual_now = 2000;
  EXPECT_EQ(poll_all(), std::vector<std::uint32_t>{7});
  EXPECT_EQ(platform::audio_next_finish_ms(), 2501);
  virtual_now = 2500;
  EXPECT_TRUE(poll_all().empty());
  virtual_now = 2501;
  EXPECT_EQ(poll_all(), std::vector<std::uint32_t>{8});
  EXPECT_EQ(platform::audio_pending(), 0u);
  EXPECT_EQ(platform::audio_next_finish_ms(), -1);

  // After a silence a block starts when it is queued; stereo 16-bit at 44100:
  // 176400 bytes a second.
  virtual_now = 10000;
  ASSERT_EQ(platform::audio_open(stereo16), platform::audio_ok);
  std::vector<std::uint8_t> quarter(44100);
  ASSERT_TRUE(platform::audio_queue(quarter.data(), quarter.size(), 9));
  virtual_now = 10249;
  EXPECT_TRUE(poll_all().empty());
  virtual_now = 10250;
  EXPECT_EQ(poll_all(), std::vector<std::uint32_t>{9});
}

TEST_P(DesignedTimingTest, SeveralFinishedBlocksComeOutInOrder) {
  ASSERT_TRUE(platform::audio_start(GetParam()));
  ASSERT_EQ(platform::audio_open(mono8), platform::audio_ok);
  std::vector<std::uint8_t> block(256);
  for (std::uint32_t id = 1; id <= 4; ++id)
    ASSERT_TRUE(platform::audio_queue(block.data(), block.size(), id));
  virtual_now += 1000;
  std::vector<std::uint32_t> done = {99};  // poll appends
  EXPECT_EQ(platform::audio_poll(done), 4u);
  EXPECT_EQ(done, (std::vector<std::uint32_t>{99, 1, 2, 3, 4}));
}

TEST_P(DesignedTimingTest, ResetAndCloseReportDroppedBlocksAtTheNextPoll) {
  ASSERT_TRUE(platform::audio_start(GetParam()));
  ASSERT_EQ(platform::audio_open(mono8), platform::audio_ok);
  std::vector<std::uint8_t> block(11025);
  ASSERT_TRUE(platform::audio_queue(block.data(), block.size(), 1));
  ASSERT_TRUE(platform::audio_queue(block.data(), block.size(), 2));
  platform::audio_reset();
  EXPECT_TRUE(platform::audio_is_open());
  EXPECT_EQ(platform::audio_pending(), 2u);
  EXPECT_EQ(platform::audio_next_finish_ms(), virtual_now);
  EXPECT_EQ(poll_all(), (std::vector<std::uint32_t>{1, 2}));
  EXPECT_EQ(platform::audio_pending(), 0u);

  // A block queued after the reset starts at once, not after the dropped ones.
  ASSERT_TRUE(platform::audio_queue(block.data(), 110, 3));
  virtual_now += 10;
  EXPECT_EQ(poll_all(), std::vector<std::uint32_t>{3});

  ASSERT_TRUE(platform::audio_queue(block.data(), block.size(), 4));
  platform::audio_close();
  EXPECT_FALSE(platform::audio_is_open());
  EXPECT_EQ(poll_all(), std::vector<std::uint32_t>{4});
  EXPECT_FALSE(platform::audio_queue(block.data(), block.size(), 5));
}

INSTANTIATE_TEST_SUITE_P(NullAndCapture, DesignedTimingTest,
                         ::testing::Values(platform::audio_backend::null,
                                           platform::audio_backend::capture),
                         [](const auto& info) {
                           return std::string(platform::audio_backend_name(info.param));
                         });

TEST_F(AudioTest, CaptureRecordsResetOnlyWhenSomethingWasCut) {
  ASSERT_TRUE(platform::audio_start(platform::audio_backend::capture));
  ASSERT_EQ(platform::audio_open(mono8), platform::audio_ok);
  platform::audio_reset();
  std::vector<std::uint8_t> block(300);
  ASSERT_TRUE(platform::audio_queue(block.data(), block.size(), 1));
  platform::audio_close();
  const std::vector<platform::audio_event>& ev = platform::audio_capture_events();
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[0].kind, platform::audio_event_kind::block);
  EXPECT_EQ(ev[1].kind, platform::audio_event_kind::reset);
}

TEST_F(AudioTest, BadFormatsAndEmptyBlocksAreRefused) {
  ASSERT_TRUE(platform::audio_start(platform::audio_backend::capture));
  std::uint8_t b[8] = {};
  EXPECT_FALSE(platform::audio_queue(b, 8, 1));  // not open
  for (platform::audio_format f :
       {platform::audio_format{0, 8, 1}, platform::audio_format{11025, 12, 1},
        platform::audio_format{11025, 8, 3}, platform::audio_format{400000, 16, 2}}) {
    EXPECT_EQ(platform::audio_open(f), platform::audio_error_bad_format);
    EXPECT_FALSE(platform::audio_is_open());
    EXPECT_FALSE(platform::audio_loop_start(b, 8, f));
  }
  ASSERT_EQ(platform::audio_open(stereo16), platform::audio_ok);
  EXPECT_FALSE(platform::audio_queue(b, 3, 1));  // less than one frame
  EXPECT_FALSE(platform::audio_queue(nullptr, 8, 1));
  EXPECT_FALSE(platform::audio_loop_start(b, 0, mono8));
  EXPECT_TRUE(platform::audio_capture_events().empty());
  EXPECT_EQ(platform::audio_pending(), 0u);
}

TEST_F(AudioTest, LoopingSoundIsRecordedAndIndependentOfBlocks) {
  ASSERT_TRUE(platform::audio_start(platform::audio_backend::capture));
  std::vector<std::uint8_t> tone = ramp(64);
  ASSERT_TRUE(platform::audio_loop_start(tone.data(), tone.size(), mono8));
  EXPECT_TRUE(platform::audio_loop_playing());
  EXPECT_FALSE(platform::audio_is_open());
  std::vector<std::uint8_t> other = ramp(32, 9);
  ASSERT_TRUE(
      platform::audio_loop_start(other.data(), other.size(), mono16));  // replaces the first
  platform::audio_loop_stop();
  EXPECT_FALSE(platform::audio_loop_playing());
  platform::audio_loop_stop();  // no second stop recorded
  platform::audio_beep();

  const std::vector<platform::audio_event>& ev = platform::audio_capture_events();
  ASSERT_EQ(ev.size(), 5u);
  EXPECT_EQ(ev[0].kind, platform::audio_event_kind::loop_start);
  EXPECT_EQ(ev[0].bytes, tone);
  EXPECT_EQ(ev[0].format.bits, 8);
  EXPECT_EQ(ev[1].kind, platform::audio_event_kind::loop_stop);
  EXPECT_EQ(ev[2].kind, platform::audio_event_kind::loop_start);
  EXPECT_EQ(ev[2].bytes, other);
  EXPECT_EQ(ev[2].format.bits, 16);
  EXPECT_EQ(ev[3].kind, platform::audio_event_kind::loop_stop);
  EXPECT_EQ(ev[4].kind, platform::audio_event_kind::beep);
}

TEST(AudioHelpers, Duration) {
  EXPECT_EQ(platform::audio_duration_us({16000, 16, 2}, 64000), 1000000);
  EXPECT_EQ(platform::audio_duration_us({11025, 8, 1}, 11025), 1000000);
  EXPECT_EQ(platform::audio_duration_us({11025, 8, 1}, 1), 90);
  EXPECT_EQ(platform::audio_duration_us({11025, 16, 1}, 1), 0);
}

// Every operation is valid before any start: the backend is then null.
TEST_F(AudioTest, UsableBeforeStart) {
  EXPECT_EQ(platform::audio_active_backend(), platform::audio_backend::null);
  ASSERT_EQ(platform::audio_open(mono8), platform::audio_ok);
  std::uint8_t b[11] = {};
  EXPECT_TRUE(platform::audio_queue(b, sizeof b, 1));
  virtual_now += 1;
  EXPECT_EQ(poll_all(), std::vector<std::uint32_t>{1});
}

// SDL: the dummy driver consumes sound in real time without hardware.
class SdlAudioTest : public AudioTest {
 protected:
  void SetUp() override {
    AudioTest::SetUp();
    const char* old = std::getenv("SDL_AUDIODRIVER");
    had_driver_ = old != nullptr;
    if (had_driver_) old_driver_ = old;
  }
  void TearDown() override {
    AudioTest::TearDown();
    if (had_driver_) {
      setenv("SDL_AUDIODRIVER", old_driver_.c_str(), 1);
    } else {
      unsetenv("SDL_AUDIODRIVER");
    }
  }
  bool had_driver_ = false;
  std::string old_driver_;
};

// Polls until the ids arrive or about five seconds have passed (a bound, not a
// measurement: the dummy device plays a 10 ms block in about 10 ms).
std::vector<std::uint32_t> poll_until(std::size_t count) {
  std::vector<std::uint32_t> done;
  for (int i = 0; i < 500 && done.size() < count; ++i) {
    platform::audio_poll(done);
    if (done.size() < count) SDL_Delay(10);
  }
  return done;
}

TEST_F(SdlAudioTest, DummyDevicePlaysBlocksAndReportsThemDone) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_TRUE(platform::audio_start(platform::audio_backend::sdl));
  ASSERT_EQ(platform::audio_active_backend(), platform::audio_backend::sdl);
  EXPECT_EQ(platform::audio_next_finish_ms(), -1);
  ASSERT_EQ(platform::audio_open(mono8), platform::audio_ok);
  std::vector<std::uint8_t> short_block(110, 200);
  ASSERT_TRUE(platform::audio_queue(short_block.data(), short_block.size(), 1));
  ASSERT_EQ(platform::audio_open(mono16), platform::audio_ok);
  ASSERT_TRUE(platform::audio_queue(short_block.data(), short_block.size(), 2));
  EXPECT_EQ(poll_until(2), (std::vector<std::uint32_t>{1, 2}));
  EXPECT_EQ(platform::audio_pending(), 0u);

  // A long block is dropped by reset and reported at once.
  std::vector<std::uint8_t> long_block(11025 * 2 * 20);
  ASSERT_TRUE(platform::audio_queue(long_block.data(), long_block.size(), 3));
  platform::audio_reset();
  EXPECT_EQ(poll_all(), std::vector<std::uint32_t>{3});

  std::vector<std::uint8_t> tone(100, 0x60);
  EXPECT_TRUE(platform::audio_loop_start(tone.data(), tone.size(), mono8));
  EXPECT_TRUE(platform::audio_loop_playing());
  platform::audio_beep();
  ASSERT_TRUE(platform::audio_queue(short_block.data(), short_block.size(), 4));
  EXPECT_EQ(poll_until(1), std::vector<std::uint32_t>{4});
  platform::audio_loop_stop();
  platform::audio_close();
  platform::audio_end();
  EXPECT_EQ(platform::audio_active_backend(), platform::audio_backend::null);
}

TEST_F(SdlAudioTest, NoDeviceFallsBackToNullWithANote) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  ::testing::internal::CaptureStderr();
  bool started = platform::audio_start(platform::audio_backend::sdl);
  std::string note = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(started);
  EXPECT_EQ(platform::audio_active_backend(), platform::audio_backend::null);
  EXPECT_NE(note.find("sem som"), std::string::npos) << note;
  EXPECT_EQ(std::count(note.begin(), note.end(), '\n'), 1);
  // The silent output keeps the designed timing.
  ASSERT_EQ(platform::audio_open(mono8), platform::audio_ok);
  std::vector<std::uint8_t> block(1103);
  ASSERT_TRUE(platform::audio_queue(block.data(), block.size(), 5));
  virtual_now += 99;
  EXPECT_TRUE(poll_all().empty());
  virtual_now += 2;
  EXPECT_EQ(poll_all(), std::vector<std::uint32_t>{5});
  // Starting again once a driver exists works.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_TRUE(platform::audio_start(platform::audio_backend::sdl));
  EXPECT_EQ(platform::audio_active_backend(), platform::audio_backend::sdl);
}

// SDL's disk driver writes what the device plays into a file (44100 Hz,
// signed 16-bit, stereo here): the blocks must come out converted, in order,
// with the looping sound mixed over them.
TEST_F(SdlAudioTest, DiskDeviceReceivesConvertedBlocksAndTheLoop) {
  std::string raw = ::testing::TempDir() + "torvelin_audio_disk.raw";
  std::remove(raw.c_str());
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "0", 1);
  ASSERT_TRUE(platform::audio_start(platform::audio_backend::sdl));
  ASSERT_EQ(platform::audio_active_backend(), platform::audio_backend::sdl);
  // 50 ms at 11025 Hz, 8-bit: 192 is +0.5 of full scale.
  ASSERT_EQ(platform::audio_open(mono8), platform::audio_ok);
  std::vector<std::uint8_t> high(551, 192);
  ASSERT_TRUE(platform::audio_queue(high.data(), high.size(), 1));
  // 50 ms at 22050 Hz, 16-bit: -0.25 of full scale.
  ASSERT_EQ(platform::audio_open({22050, 16, 1}), platform::audio_ok);
  std::vector<std::uint8_t> low;
  for (int i = 0; i < 1102; ++i) low.insert(low.end(), {0x00, 0xE0});
  ASSERT_TRUE(platform::audio_queue(low.data(), low.size(), 2));
  EXPECT_EQ(poll_until(2), (std::vector<std::uint32_t>{1, 2}));
  // The loop: a constant +0.25 for a while.
  std::vector<std::uint8_t> loop(100, 160);
  ASSERT_TRUE(platform::audio_loop_start(loop.data(), loop.size(), mono8));
  SDL_Delay(100);
  platform::audio_loop_stop();
  platform::audio_end();
  unsetenv("SDL_DISKAUDIOFILE");
  unsetenv("SDL_DISKAUDIODELAY");

  std::vector<std::uint8_t> bytes = read_file(raw);
  std::remove(raw.c_str());
  ASSERT_GT(bytes.size(), 4u * 44100 / 10);
  // Frames near each level (the resampler rings a little at the edges of a
  // block), with the right channel always equal to the left.
  struct level {
    int value;              // expected sample value
    int frames = 0;         // frames near it
    std::size_t run = 0;    // frames near it in a row, up to the current one
    std::size_t first = 0;  // where its first run of 100 frames began
  };
  level levels[3] = {{16384}, {-8192}, {8192}};  // first block, second block, the loop
  for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) {
    auto left = static_cast<std::int16_t>(bytes[i] | (bytes[i + 1] << 8));
    auto right = static_cast<std::int16_t>(bytes[i + 2] | (bytes[i + 3] << 8));
    ASSERT_EQ(left, right);
    for (level& l : levels) {
      if (std::abs(left - l.value) > 300) {
        l.run = 0;
        continue;
      }
      ++l.frames;
      if (++l.run == 100 && l.first == 0) l.first = i / 4 - 99;
    }
  }
  EXPECT_NEAR(levels[0].frames, 2204, 100);  // 50 ms at 44100 Hz
  EXPECT_NEAR(levels[1].frames, 2205, 100);
  EXPECT_GT(levels[2].frames, 2000);
  // In order (with silence between them when the device ran ahead of the queue).
  EXPECT_LT(levels[0].first, levels[1].first);
  EXPECT_LT(levels[1].first, levels[2].first);
}

}  // namespace
