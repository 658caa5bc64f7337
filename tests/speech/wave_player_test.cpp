// Wave playback: block sizes, the 256-byte minimum, speed-up, compression,
// device-busy retries, stop at a key, and the block-done error texts.
#include "speech/wave_player.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/clock.h"
#include "tests/support/speaker_fixture.h"

using namespace speech_test;

namespace {

// Counts the calls of the replaced output open; busy for the first few.
int open_calls = 0;
// The number of calls, counted from the first, that get the busy result before the real open is
// tried.
int busy_opens = 0;
int counting_open(const platform::audio_format& f) {
  ++open_calls;
  // 4 is the result the player retries on, and after 100 attempts it returns that same 4 (see
  // DeviceBusyForEverGivesItsErrorAfter100Attempts).
  return open_calls <= busy_opens ? 4 : platform::audio_open(f);
}

// The bytes cycle through 0..250. A period of 251 does not line up with the block sizes, so a byte
// in a block can be matched to its place in the source.
std::string ramp(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i % 251);
  return s;
}

}  // namespace

// 65535 bytes is one more than a full 65534-byte block. The player splits them as 65278 + 257
// rather than leaving a 1-byte tail below the 256-byte minimum.
TEST_F(WaveTest, DataChunkOf65535BytesIsPlayedAs65278And257) {
  const std::string data = ramp(65535);
  write_file(files.str() + "a.wav", wave_bytes(data));
  EXPECT_EQ(speech::wave_play_file(files.str() + "a.wav"), 0);
  const auto blocks = captured_blocks();
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].bytes.size(), 65278u);
  EXPECT_EQ(blocks[1].bytes.size(), 257u);
  // Mono 8-bit: the last sample of each block is silenced, the others are the file's.
  EXPECT_EQ(blocks[0].bytes[1000], static_cast<uint8_t>(data[1000]));
  // 128 is the mono 8-bit silence level written over the shortened block's final sample.
  EXPECT_EQ(blocks[0].bytes[65277], 128);
  EXPECT_EQ(blocks[1].bytes[0], static_cast<uint8_t>(data[65278]));
  // After a file plays, the device is closed and nothing is left queued.
  EXPECT_FALSE(speech::wave_device_open());
  EXPECT_EQ(speech::wave_queued(), 0);
}

// 65534 * 2 + 300 splits as two full blocks and a 300-byte tail. A full block is not shortened, so
// its final sample stays the file's own.
TEST_F(WaveTest, FullBlocksKeepTheirLastSample) {
  const std::string data = ramp(65534 * 2 + 300);
  write_file(files.str() + "b.wav", wave_bytes(data));
  EXPECT_EQ(speech::wave_play_file(files.str() + "b.wav"), 0);
  const auto blocks = captured_blocks();
  ASSERT_EQ(blocks.size(), 3u);
  EXPECT_EQ(blocks[0].bytes.size(), 65534u);
  EXPECT_EQ(blocks[0].bytes[65533], static_cast<uint8_t>(data[65533]));
  EXPECT_EQ(blocks[2].bytes.size(), 300u);
}

TEST_F(WaveTest, BlocksOfAStereo16BitSoundHoldWholeFrames) {
  const std::string data = ramp(70000);
  write_file(files.str() + "st.wav", wave_bytes(data, 22050, 2, 16));
  EXPECT_EQ(speech::wave_play_file(files.str() + "st.wav"), 0);
  auto blocks = captured_blocks();
  ASSERT_EQ(blocks.size(), 2u);
  // A stereo 16-bit frame is 4 bytes, and 65534 is not a multiple of 4. So the block stops at
  // 65532, leaving 70000 - 65532 = 4468 bytes for the second block.
  EXPECT_EQ(blocks[0].bytes.size(), 65532u);
  EXPECT_EQ(blocks[1].bytes.size(), 70000u - 65532u);
  EXPECT_EQ(blocks[1].bytes[0], static_cast<uint8_t>(data[65532]))
      << "the next frame's left channel";
  // The same bytes handed over as raw PCM must split the same way as when read from the file.
  platform::audio_capture_clear();
  ASSERT_EQ(
      speech::wave_play_pcm(reinterpret_cast<const uint8_t*>(data.data()), 70000, 22050, 2, 16), 0);
  while (speech::wave_is_playing()) speech::wave_wait();
  blocks = captured_blocks();
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].bytes.size() + blocks[1].bytes.size(), 70000u);
  EXPECT_EQ(blocks[1].bytes[0], static_cast<uint8_t>(data[65532]));
}

TEST_F(WaveTest, ShortMono8BitBlockIsPaddedTo256) {
  const std::string data = tone_samples(100, 200);
  ASSERT_EQ(speech::wave_play_pcm(reinterpret_cast<const uint8_t*>(data.data()), 100, 11025, 1, 8),
            0);
  const auto blocks = captured_blocks();
  ASSERT_EQ(blocks.size(), 1u);
  ASSERT_EQ(blocks[0].bytes.size(), 256u);
  // The sound is 100 samples long, but only 99 keep the value 200. The 100th is silenced like a
  // block's last sample, and bytes 100..255 are padding at 128.
  for (size_t i = 0; i < 99; ++i) EXPECT_EQ(blocks[0].bytes[i], 200) << i;
  for (size_t i = 99; i < 256; ++i) EXPECT_EQ(blocks[0].bytes[i], 128) << i;
}

TEST_F(WaveTest, SpeedUpPlaysAtOneAndAHalfTimesTheRate) {
  speech::wave_flags().speed_up = true;
  write_file(files.str() + "c.wav", wave_bytes(tone_samples(500, 150)));
  EXPECT_EQ(speech::wave_play_file(files.str() + "c.wav"), 0);
  const auto blocks = captured_blocks();
  ASSERT_EQ(blocks.size(), 1u);
  // 11025 * 1.5 = 16537.5, truncated to 16537. The rate is set both on the block and as the
  // current format.
  EXPECT_EQ(blocks[0].format.rate, 16537);
  EXPECT_EQ(speech::wave_current_format().rate, 16537);
}

struct compress_case {
  int bits, channels;  // the sound's format
  size_t bytes;        // its length
  bool compressed;     // expected shorter than the 8-bit length
  int device_bits;     // bits the output is opened with
};

class WaveCompressTest : public WaveTest, public ::testing::WithParamInterface<compress_case> {};

TEST_P(WaveCompressTest, CompressesOnlyMonoBlocksOf1000BytesOrMore) {
  const compress_case c = GetParam();
  speech::wave_flags().compress = true;
  // A periodic sound with a sharp peak every 100 samples (16-bit: high bytes).
  std::string data(c.bytes, '\0');
  // The frame is bytes per sample times channels, so samples are counted per frame: a stereo
  // 16-bit frame is 4 bytes.
  const size_t frame = static_cast<size_t>(c.bits / 8 * c.channels);
  for (size_t i = 0; i < c.bytes; ++i) {
    const size_t sample = i / frame;
    const uint8_t v = static_cast<uint8_t>(sample % 100 == 0 ? 250 : 120 + sample % 100 / 10);
    // For 16-bit samples the low byte is 0 and the high byte is v with the top bit flipped. After
    // compression reduces them to high bytes, they come back as the same unsigned 8-bit shape.
    data[i] = static_cast<char>(c.bits == 16 && i % 2 == 1 ? (v ^ 0x80) : (c.bits == 16 ? 0 : v));
  }
  ASSERT_EQ(speech::wave_play_pcm(reinterpret_cast<const uint8_t*>(data.data()), data.size(), 11025,
                                  c.channels, c.bits),
            0);
  const auto blocks = captured_blocks();
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0].format.bits, c.device_bits);
  EXPECT_EQ(blocks[0].format.channels, c.channels);
  // Mono 16-bit always goes out as 8-bit, so its plain length is half the byte count. 1998 bytes
  // give 999 samples, just under the 1000 threshold, and 2000 bytes give 1000, which compresses.
  const size_t plain = c.channels == 1 && c.bits == 16 ? c.bytes / 2 : c.bytes;
  if (c.compressed) {
    EXPECT_LT(blocks[0].bytes.size(), plain * 3 / 4);
    EXPECT_GT(blocks[0].bytes.size(), plain / 4);
  } else {
    // Uncompressed mono output is still padded up to 256 bytes.
    EXPECT_EQ(blocks[0].bytes.size(), std::max<size_t>(plain, 256));
  }
  // Stereo 16-bit is never compressed or narrowed, so the block must be byte-for-byte the input.
  if (c.bits == 16 && c.channels == 2) {
    ASSERT_EQ(blocks[0].bytes.size(), data.size());
    EXPECT_EQ(std::string(blocks[0].bytes.begin(), blocks[0].bytes.end()), data);
  }
}

// The cases sit on each side of the 1000-sample boundary and cover every format that must pass
// through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, WaveCompressTest,
    ::testing::Values(compress_case{8, 1, 999, false, 8}, compress_case{8, 1, 1000, true, 8},
                      compress_case{8, 1, 20000, true, 8}, compress_case{16, 1, 1998, false, 8},
                      compress_case{16, 1, 2000, true, 8}, compress_case{16, 2, 8000, false, 16},
                      compress_case{8, 2, 4000, false, 8}));

TEST(WaveCompress, SixteenBitSamplesBecomeTheirHighByteWithTheTopBitInverted) {
  uint8_t x[8] = {0x00, 0x00, 0xFF, 0x7F, 0x00, 0x80, 0x34, 0x12};
  // Four 16-bit samples become four bytes, each the high byte with bit 7 inverted. 0x0000 gives
  // 128, 0x7FFF gives 255, 0x8000 gives 0, and 0x1234 gives 0x92.
  EXPECT_EQ(speech::wave_compress(x, 8, 16, 11025), 4u);
  EXPECT_EQ(x[0], 128);
  EXPECT_EQ(x[1], 255);
  EXPECT_EQ(x[2], 0);
  EXPECT_EQ(x[3], 0x92);
}

TEST(WaveCompress, KeepsEveryOtherPitchPeriodWhole) {
  // Period 100 (between skip + window 130 and 2 x skip), peak at each period start.
  std::vector<uint8_t> x(5000);
  for (size_t i = 0; i < x.size(); ++i)
    x[i] = static_cast<uint8_t>(i % 100 == 0 ? 240 : 120 + i % 100 / 10);
  const std::vector<uint8_t> original = x;
  const size_t n = speech::wave_compress(x.data(), x.size(), 8, 11025);
  // start 200..530: the first peak is 200; then each step keeps the period
  // from one peak to the one 200 samples later and drops the 100 before it.
  ASSERT_EQ(x[200], 240);
  // The first 200 samples, up to the first peak, are copied unchanged.
  EXPECT_TRUE(std::equal(original.begin(), original.begin() + 200, x.begin()));
  // Every other 100-sample period is dropped, so about half of the 5000 samples remain.
  EXPECT_LT(n, 3000u);
  EXPECT_GT(n, 2000u);
  // Peaks in the output stay at most one period apart (pitch kept).
  size_t last = 200;
  for (size_t i = 201; i < n; ++i)
    if (x[i] == 240) {
      // 101 rather than 100 allows one sample of slack at each join.
      EXPECT_LE(i - last, 101u) << i;
      last = i;
    }
}

// The tail copy can stop mid-waveform; the block's last 4 ms then fade to the
// silence level instead of ending with a jump (a click), without a stretch of
// exact silence.
TEST(WaveCompress, TheBlockEndsWithAFade) {
  // The lengths end the sine wave, whose period is 100 samples, at different phases, so the tail
  // copy stops at a different point of the wave each time.
  for (size_t length : {3000u, 3037u, 3071u}) {
    std::vector<uint8_t> x(length);
    for (size_t i = 0; i < x.size(); ++i)
      x[i] = static_cast<uint8_t>(std::lround(128 + 60 * std::sin(2 * M_PI * i / 100.0)));
    const size_t n = speech::wave_compress(x.data(), x.size(), 8, 11025);
    ASSERT_GT(n, 1000u);
    // The final sample must be within 1 of the 128 silence level.
    EXPECT_LE(std::abs(x[n - 1] - 128), 1) << length;
    size_t silent = 0;
    while (silent < n && x[n - 1 - silent] == 128) ++silent;
    EXPECT_LT(silent, 5u) << "no run of exact silence at the end, " << length;
    int loudest_tail = 0;
    for (size_t i = n - 5; i < n; ++i) loudest_tail = std::max(loudest_tail, std::abs(x[i] - 128));
    // A fade keeps each of the last 5 samples within 4 of silence.
    EXPECT_LE(loudest_tail, 4) << "the last samples are faded, " << length;
  }
}

TEST(WaveCompress, RatesOtherThan11025UseTheLongerParameters) {
  std::vector<uint8_t> x(1100, 128);
  x[900] = 200;  // the only peak, inside 800..1320
  const size_t n = speech::wave_compress(x.data(), x.size(), 8, 16537);
  // cur = 900 and no step fits (900 + 2 x 520 >= 1100): the tail copies while loud.
  EXPECT_GE(n, 900u);
  EXPECT_LE(n, 1100u);
}

TEST_F(WaveTest, KeyPendingBeforeAFilePlaysNothing) {
  write_file(files.str() + "d.wav", wave_bytes(tone_samples(5000, 150)));
  console::queue_key('x');
  EXPECT_EQ(speech::wave_play_file(files.str() + "d.wav"), 0);
  // A key already waiting stops the file before any block is queued. The key is left in the queue
  // for the caller.
  EXPECT_TRUE(captured_blocks().empty());
  EXPECT_EQ(drain_keys(), std::vector<int>{'x'});
}

TEST_F(WaveTest, KeyDuringPlaybackResetsClosesAndStaysQueued) {
  write_file(files.str() + "e.wav", wave_bytes(tone_samples(65534 * 3, 150)));
  const int64_t start = platform::clock_ms();
  // A key arrives after 1000 ms. Playback must reset the device, close it and return with the key
  // still queued.
  keys_after(1000, "q");
  EXPECT_EQ(speech::wave_play_file(files.str() + "e.wav"), 0);
  EXPECT_LT(platform::clock_ms() - start, 2000);  // the file lasts almost 18 s
  EXPECT_TRUE(captured_reset());
  EXPECT_FALSE(speech::wave_device_open());
  EXPECT_EQ(speech::wave_queued(), 0);
  EXPECT_EQ(drain_keys(), std::vector<int>{'q'});
}

TEST_F(WaveTest, AtMostFourBlocksAreQueued) {
  std::string data = ramp(65534 * 6);
  ASSERT_EQ(speech::wave_play_pcm(reinterpret_cast<const uint8_t*>(data.data()), data.size(), 11025,
                                  1, 8),
            0);
  // 6 full blocks are handed over, but at most 4 are queued when the call returns. The rest are
  // queued as earlier blocks finish.
  EXPECT_LE(speech::wave_queued(), 4);
  EXPECT_GE(speech::wave_queued(), 3);
  while (speech::wave_is_playing()) console::wait_for_message();
  EXPECT_EQ(captured_blocks().size(), 6u);
}

TEST_F(WaveTest, BadFilesGiveMinusOneAndPlayNothing) {
  const std::string ok = wave_bytes(tone_samples(300, 150));
  // These files are, in order: a wrong RIFF tag, a LIST tag where "fmt " should be, a file cut off
  // inside the format chunk, and one that ends before the data chunk. Each must give -1 with
  // nothing played.
  write_file(files.str() + "notriff.wav", "RIFX" + ok.substr(4));
  write_file(files.str() + "nofmt.wav", ok.substr(0, 12) + "LIST" + ok.substr(16));
  write_file(files.str() + "short.wav", ok.substr(0, 30));
  write_file(files.str() + "nodata.wav", ok.substr(0, 36));
  EXPECT_EQ(speech::wave_play_file(files.str() + "missing.wav"), -1);
  EXPECT_EQ(speech::wave_play_file(files.str() + "notriff.wav"), -1);
  EXPECT_EQ(speech::wave_play_file(files.str() + "nofmt.wav"), -1);
  EXPECT_EQ(speech::wave_play_file(files.str() + "short.wav"), -1);
  EXPECT_EQ(speech::wave_play_file(files.str() + "nodata.wav"), -1);
  EXPECT_TRUE(captured_blocks().empty());
}

TEST_F(WaveTest, ChunksBeforeDataAreSkippedAndRiffIgnoresCase) {
  std::string image =
      wave_bytes(tone_samples(300, 150), 11025, 1, 8, std::string("LIST\x04\0\0\0abcd", 12));
  // A lowercase "riff" tag is still accepted.
  image.replace(0, 4, "riff");
  write_file(files.str() + "list.wav", image);
  EXPECT_EQ(speech::wave_play_file(files.str() + "list.wav"), 0);
  ASSERT_EQ(captured_blocks().size(), 1u);
  EXPECT_EQ(captured_blocks()[0].bytes.size(), 300u);
}

TEST_F(WaveTest, ImagesPlayTheirDataChunkAndRefuseOtherBytes) {
  const std::string image = wave_bytes(tone_samples(400, 150), 8000, 1, 8);
  speech::wave_play_image(reinterpret_cast<const uint8_t*>(image.data()), image.size());
  while (speech::wave_is_playing()) console::wait_for_message();
  ASSERT_EQ(captured_blocks().size(), 1u);
  EXPECT_EQ(captured_blocks()[0].format.rate, 8000);
  // An image with "junk" in place of "fmt " is refused, so no second block is captured.
  const std::string bad = "RIFF" + image.substr(4, 8) + "junk" + image.substr(16);
  speech::wave_play_image(reinterpret_cast<const uint8_t*>(bad.data()), bad.size());
  EXPECT_EQ(captured_blocks().size(), 1u);
}

TEST_F(WaveTest, BusyDeviceIsRetriedEvery100Ms) {
  open_calls = 0;
  busy_opens = 3;
  speech::wave_set_open_hook(counting_open);
  const int64_t start = platform::clock_ms();
  const std::string data = tone_samples(300, 150);
  EXPECT_EQ(speech::wave_play_pcm(reinterpret_cast<const uint8_t*>(data.data()), data.size(), 11025,
                                  1, 8),
            0);
  // There are three busy results and then the real open. Retries 100 ms apart put at least 300 ms
  // between start and play.
  EXPECT_EQ(open_calls, 4);
  EXPECT_GE(platform::clock_ms() - start, 300);
  EXPECT_EQ(captured_blocks().size(), 1u);
}

TEST_F(WaveTest, DeviceBusyForEverGivesItsErrorAfter100Attempts) {
  open_calls = 0;
  busy_opens = 1000;
  speech::wave_set_open_hook(counting_open);
  const std::string data = tone_samples(300, 150);
  EXPECT_EQ(speech::wave_play_pcm(reinterpret_cast<const uint8_t*>(data.data()), data.size(), 11025,
                                  1, 8),
            4);
  // The player gives up after exactly 100 opens and returns the busy code, with nothing played.
  EXPECT_EQ(open_calls, 100);
  EXPECT_TRUE(captured_blocks().empty());
}

TEST_F(WaveTest, BlockDoneFailureWritesItsTextAndWaitsForEnter) {
  const std::string data = tone_samples(300, 150);
  ASSERT_EQ(speech::wave_play_pcm(reinterpret_cast<const uint8_t*>(data.data()), data.size(), 11025,
                                  1, 8),
            0);
  ASSERT_EQ(speech::wave_queued(), 1);
  ASSERT_EQ(captured_blocks().size(), 1u);
  // The Enter key is what the error message waits for. It is consumed, so the key queue ends
  // empty.
  console::queue_key('\r');
  // A failure code passed to the block-done call writes that code's text on grid row 1 and still
  // takes the block off the queue.
  speech::wave_block_done(captured_blocks()[0].id, 33);
  EXPECT_EQ(grid_row_text(1), "The data block pointed to by the pwh parameter is still in queue");
  EXPECT_EQ(speech::wave_queued(), 0);
  EXPECT_EQ(console::key_queue_count(), 0);
  EXPECT_STREQ(speech::wave_error_text(5), "Specified device handle is invalid.");
  EXPECT_STREQ(speech::wave_error_text(6), "No device driver is present.");
  EXPECT_STREQ(speech::wave_error_text(7), "Unable to allocate or lock memory.");
  // A code without a text of its own gives an empty string.
  EXPECT_STREQ(speech::wave_error_text(8), "");
}
