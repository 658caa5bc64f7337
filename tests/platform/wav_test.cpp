// WAV headers and byte order: the canonical header written, read back from a
// buffer and from a file, and the headers a reader must refuse.
#include "platform/wav.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/byte_order.h"

namespace {

using bytes = std::vector<std::uint8_t>;

// A canonical image of the format holding data (its size declared as data_bytes).
bytes canonical_image(const platform::audio_format& format, const bytes& data,
                      std::uint32_t data_bytes) {
  bytes image(platform::wav_header_bytes);
  platform::wav_write_header(format, data_bytes, image.data());
  image.insert(image.end(), data.begin(), data.end());
  return image;
}

// A chunk: its name, its declared size and its body.
bytes chunk(const char* name, std::uint32_t size, const bytes& body) {
  // Eight header bytes hold exactly four name characters and the little-endian size. The body is
  // appended unchanged and never measured, so the declared size may disagree with it: "LIST" 3
  // over a 4-byte body carries its pad byte, "LIST" 100 over 2 bytes runs past the end.
  bytes out(8);
  std::memcpy(out.data(), name, 4);
  platform::write_le32(out.data() + 4, size);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// A "fmt " body for 11025 Hz mono 8-bit PCM.
bytes mono8_format() {
  bytes body(16);
  // The fields in order are format tag 1 (PCM), 1 channel, 11025 Hz, byte rate 11025 (11025 × 1
  // channel × 1 byte), block align 1 and 8 bits.
  platform::write_le16(body.data(), 1);
  platform::write_le16(body.data() + 2, 1);
  platform::write_le32(body.data() + 4, 11025);
  platform::write_le32(body.data() + 8, 11025);
  platform::write_le16(body.data() + 12, 1);
  platform::write_le16(body.data() + 14, 8);
  return body;
}

// "RIFF", a size, "WAVE" and the chunks.
bytes riff(const std::vector<bytes>& chunks, const char* start = "RIFF",
           const char* form = "WAVE") {
  // The size at offset 4 can only be written once every chunk is appended: it is the whole image
  // less the 8 bytes of name and size. For example, a 24-byte fmt chunk and a 10-byte data chunk
  // give 12 + 34 = 46 bytes, and a size of 38.
  bytes out(12);
  std::memcpy(out.data(), start, 4);
  std::memcpy(out.data() + 8, form, 4);
  for (const bytes& c : chunks) out.insert(out.end(), c.begin(), c.end());
  platform::write_le32(out.data() + 4, static_cast<std::uint32_t>(out.size() - 8));
  return out;
}

// Hands wav_parse the whole image, so the buffer bound is always the vector's size.
bool parse(const bytes& image, platform::wav_layout& layout) {
  return platform::wav_parse(image.data(), image.size(), layout);
}

// The 0x88 top byte has its high bit set, so each expected value also shows that the bytes are
// combined as unsigned values.
TEST(ByteOrder, LittleEndianReadsAndWrites) {
  const std::uint8_t in[8] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x88};
  EXPECT_EQ(platform::read_le16(in), 0x0201u);
  EXPECT_EQ(platform::read_le16(in + 6), 0x8807u);
  EXPECT_EQ(platform::read_le32(in), 0x04030201u);
  EXPECT_EQ(platform::read_le32(in + 4), 0x88070605u);
  EXPECT_EQ(platform::read_le64(in), 0x8807060504030201ull);
  std::uint8_t out[8] = {};
  platform::write_le16(out, 0xBEEF);
  EXPECT_EQ(bytes(out, out + 2), (bytes{0xEF, 0xBE}));
  platform::write_le32(out, 0xDEADBEEF);
  EXPECT_EQ(bytes(out, out + 4), (bytes{0xEF, 0xBE, 0xAD, 0xDE}));
  platform::write_le64(out, 0x0123456789ABCDEFull);
  EXPECT_EQ(bytes(out, out + 8), (bytes{0xEF, 0xCD, 0xAB, 0x89, 0x67, 0x45, 0x23, 0x01}));
}

// For 16000 Hz, 16-bit stereo: the RIFF size is 36 + 1000 = 1036, the byte rate is 16000 × 2
// channels × 2 bytes = 64000, and the block align is 2 × 2 = 4.
TEST(Wav, TheWrittenHeaderIsCanonical) {
  std::uint8_t h[platform::wav_header_bytes];
  platform::wav_write_header({16000, 16, 2}, 1000, h);
  const std::string text(reinterpret_cast<const char*>(h), sizeof h);
  EXPECT_EQ(text.substr(0, 4), "RIFF");
  EXPECT_EQ(platform::read_le32(h + 4), 1036u);
  EXPECT_EQ(text.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(platform::read_le32(h + 16), 16u);
  EXPECT_EQ(platform::read_le16(h + 20), 1u);  // PCM
  EXPECT_EQ(platform::read_le16(h + 22), 2u);
  EXPECT_EQ(platform::read_le32(h + 24), 16000u);
  EXPECT_EQ(platform::read_le32(h + 28), 64000u);
  EXPECT_EQ(platform::read_le16(h + 32), 4u);
  EXPECT_EQ(platform::read_le16(h + 34), 16u);
  EXPECT_EQ(text.substr(36, 4), "data");
  EXPECT_EQ(platform::read_le32(h + 40), 1000u);
}

TEST(Wav, WrittenHeadersReadBack) {
  const platform::audio_format formats[] = {
      {11025, 8, 1}, {16000, 16, 1}, {44100, 16, 2}, {8000, 8, 2}};
  const bytes data = {1, 2, 3, 4, 5, 6, 7, 8};
  for (const platform::audio_format& f : formats) {
    platform::wav_layout layout;
    ASSERT_TRUE(parse(canonical_image(f, data, 8), layout)) << f.rate;
    EXPECT_EQ(layout.encoding, 1);
    EXPECT_EQ(layout.format.rate, f.rate);
    EXPECT_EQ(layout.format.bits, f.bits);
    EXPECT_EQ(layout.format.channels, f.channels);
    EXPECT_EQ(layout.data_offset, platform::wav_header_bytes);
    EXPECT_EQ(layout.data_size, data.size());
  }
}

// The header declares 1000 bytes, but the parsed size is held to what the buffer holds past the
// header: 3, or 0 with no samples, and the empty case is still accepted.
TEST(Wav, TheDataIsBoundedByTheBuffer) {
  platform::wav_layout layout;
  ASSERT_TRUE(parse(canonical_image({}, {9, 9, 9}, 1000), layout));
  EXPECT_EQ(layout.data_size, 3u);
  ASSERT_TRUE(parse(canonical_image({}, {}, 1000), layout));
  EXPECT_EQ(layout.data_size, 0u);
}

// Each prefix shorter than the header, including zero bytes, is refused. The exact header with no
// samples is accepted, and a null buffer with a nonzero size is refused.
TEST(Wav, EveryTruncatedHeaderIsRefused) {
  const bytes image = canonical_image({}, {}, 0);
  platform::wav_layout layout;
  for (std::size_t n = 0; n < platform::wav_header_bytes; ++n)
    EXPECT_FALSE(platform::wav_parse(image.data(), n, layout)) << n << " bytes";
  EXPECT_TRUE(platform::wav_parse(image.data(), platform::wav_header_bytes, layout));
  EXPECT_FALSE(platform::wav_parse(nullptr, 100, layout));
}

// The image starts with a lowercase "riff", and the parse is still expected to succeed.
TEST(Wav, OtherChunksAreSkippedEachPaddedToAnEvenSize) {
  const bytes samples = {10, 20, 30};
  const bytes image = riff({chunk("LIST", 3, {'a', 'b', 'c', 0}), chunk("fmt ", 16, mono8_format()),
                            chunk("fact", 4, {0, 0, 0, 0}), chunk("data", 3, samples)},
                           "riff");
  platform::wav_layout layout;
  ASSERT_TRUE(parse(image, layout));
  EXPECT_EQ(layout.format.rate, 11025);
  // 12 for the RIFF header, 8 + 4 for LIST (its declared 3 padded to 4), 8 + 16 for fmt, 8 + 4 for
  // fact, then data's 8-byte header: 68.
  EXPECT_EQ(layout.data_offset, 12u + 12u + 24u + 12u + 8u);
  EXPECT_EQ(bytes(image.begin() + static_cast<long>(layout.data_offset), image.end()), samples);
}

TEST(Wav, BadHeadersAreRefused) {
  const bytes fmt = chunk("fmt ", 16, mono8_format());
  const bytes data = chunk("data", 2, {1, 2});
  bytes short_format = mono8_format();
  short_format.resize(14);
  struct bad_case {
    const char* what;  // how the header is wrong
    bytes image;       // the whole image
  };
  // Each image other than "garbage" differs from a good one in a single respect; c.what names the
  // case in the failure message.
  const bad_case cases[] = {
      {"not RIFF", riff({fmt, data}, "RIFX")},
      {"not WAVE", riff({fmt, data}, "RIFF", "AVI ")},
      {"no fmt before data", riff({data, fmt})},
      {"no fmt at all", riff({data})},
      {"no data", riff({fmt})},
      {"fmt shorter than 16", riff({chunk("fmt ", 14, short_format), data})},
      {"a chunk past the end", riff({fmt, chunk("LIST", 100, {0, 0}), data})},
      {"garbage", bytes(64, 0xA5)},
  };
  for (const bad_case& c : cases) {
    platform::wav_layout layout;
    EXPECT_FALSE(parse(c.image, layout)) << c.what;
  }
}

// Unlike the buffer parse, reading from a file reports the declared data size unclamped. It leaves
// the stream positioned at the first sample, and pads the odd "LIST" size 1 to 2.
TEST(Wav, AFileHeaderLeavesTheFileAtItsSamples) {
  const std::string path = ::testing::TempDir() + "torvelin_wav_test.wav";
  const bytes image = riff(
      {chunk("fmt ", 16, mono8_format()), chunk("LIST", 1, {7, 0}), chunk("data", 100, {42, 43})});
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(image.data(), 1, image.size(), f);
  std::fclose(f);

  f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  platform::wav_layout layout;
  ASSERT_TRUE(platform::wav_read_file_header(f, layout));
  EXPECT_EQ(layout.format.bits, 8);
  EXPECT_EQ(layout.data_size, 100u);  // as declared: the file holds two
  // The reader consumed exactly the header chunks, so the next byte read is the first sample, 42.
  EXPECT_EQ(static_cast<std::size_t>(std::ftell(f)), layout.data_offset);
  EXPECT_EQ(std::fgetc(f), 42);
  std::fclose(f);

  // Here the LIST chunk declares 50 bytes but has none, and no data chunk follows, so the reader
  // must fail at the end of the file.
  const bytes past_end = riff({chunk("fmt ", 16, mono8_format()), chunk("LIST", 50, {})});
  f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(past_end.data(), 1, past_end.size(), f);
  std::fclose(f);
  f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_FALSE(platform::wav_read_file_header(f, layout));
  std::fclose(f);
  std::remove(path.c_str());
}

}  // namespace
