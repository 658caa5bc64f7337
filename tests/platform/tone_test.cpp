// The tone: its wave image (header and square wave), and the observer told
// of each tone as it stops.
#include "platform/tone.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio.h"
#include "platform/clock.h"

namespace {

std::vector<std::pair<int, int64_t>> tones_heard;  // what the observer was told

void hear_tone(int frequency, int64_t ms) {
  tones_heard.emplace_back(frequency, ms);
}

// Tones on the silent output, on the virtual clock.
class ToneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tones_heard.clear();
    platform::clock_set_virtual(true);
    platform::audio_set_clock(&platform::clock_ms);
    ASSERT_TRUE(platform::audio_start(platform::audio_backend::null));
    platform::set_tone_observer(&hear_tone);
  }
  void TearDown() override {
    platform::tone_reset();
    platform::audio_end();
  }
};

TEST_F(ToneTest, ObserverHearsEachToneClampedWithItsLength) {
  platform::start_tone(440);
  platform::clock_sleep_ms(200);
  platform::start_tone(90000);  // stops the first tone; at most 65535 Hz
  platform::clock_sleep_ms(30);
  platform::stop_tone();
  platform::stop_tone();  // no tone: nothing told
  ASSERT_EQ(tones_heard.size(), 2u);
  EXPECT_EQ(tones_heard[0], (std::pair<int, int64_t>{440, 200}));
  EXPECT_EQ(tones_heard[1], (std::pair<int, int64_t>{65535, 30}));
}

TEST_F(ToneTest, ResetSilencesUntoldAndForgetsTheObserver) {
  platform::start_tone(800);
  platform::tone_reset();
  platform::start_tone(400);
  platform::stop_tone();
  EXPECT_TRUE(tones_heard.empty());
}

TEST(Tone, ToneImageFollowsTheSquareWaveRule) {
  const std::string img = platform::make_tone_image(1000);
  ASSERT_GE(img.size(), 44u);
  const auto u32 = [&](int at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(img[at + i]);
    return v;
  };
  EXPECT_EQ(img.substr(0, 4), "RIFF");
  EXPECT_EQ(img.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(u32(24), 11025u);
  EXPECT_EQ(img.substr(36, 4), "data");
  const uint32_t len = u32(40);
  EXPECT_EQ(u32(4), len + 36);
  EXPECT_EQ(img.size(), 44 + len);
  // Period 11 samples: 5 low, then high up to the next period start.
  // Period k starts at floor(k * 11.025); the last start at most 11025 - 11.
  // Starts: 0, 11, 22, ... ; the first start beyond 11014 ends the data.
  int64_t k = 0;
  while (k * 11025 / 1000 <= 11025 - 11) ++k;
  EXPECT_EQ(len, static_cast<uint32_t>(k * 11025 / 1000));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(static_cast<uint8_t>(img[44 + i]), 0x60) << i;
  for (int i = 5; i < 11; ++i) EXPECT_EQ(static_cast<uint8_t>(img[44 + i]), 0xA0) << i;
  EXPECT_EQ(static_cast<uint8_t>(img[44 + 11]), 0x60);
  EXPECT_EQ(static_cast<uint8_t>(img[44 + 22]), 0x60);  // floor(2 * 11.025) = 22
  EXPECT_EQ(static_cast<uint8_t>(img.back()), 0x80);
}

}  // namespace
