// WAV headers: writing the canonical one and reading any (see wav.h).
#include "platform/wav.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/byte_order.h"
#include "platform/text.h"

namespace platform {

namespace {

// Bytes of a buffer read in order.
struct buffer_source {
  const std::uint8_t* bytes;  // the image
  std::size_t size;           // its length
  std::size_t pos = 0;        // the next byte to read

  // pos never passes size, so size - pos cannot wrap, and testing n against it avoids the overflow
  // that pos + n could hit.
  bool read(std::uint8_t* out, std::size_t n) {
    if (n > size - pos) return false;
    std::memcpy(out, bytes + pos, n);
    pos += n;
    return true;
  }
  bool skip(std::uint64_t n) {
    if (n > size - pos) return false;
    pos += static_cast<std::size_t>(n);
    return true;
  }
  std::size_t position() const { return pos; }
};

// Bytes of an open file read in order.
struct file_source {
  std::FILE* file;  // the open file

  bool read(std::uint8_t* out, std::size_t n) { return std::fread(out, 1, n, file) == n; }
  // The bytes left are measured by seeking to the end, then the file goes to here + n, so a skip
  // past the end fails instead of leaving the file beyond its data.
  bool skip(std::uint64_t n) {
    const long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return false;
    const long end = std::ftell(file);
    if (end < here || n > static_cast<std::uint64_t>(end - here)) return false;
    return std::fseek(file, here + static_cast<long>(n), SEEK_SET) == 0;
  }
  std::size_t position() const { return static_cast<std::size_t>(std::ftell(file)); }
};

// Needs 12 bytes: only the first four are case-folded, "WAVE" at offset 8 must match exactly, and
// the size between them is not checked.
bool is_riff(const std::uint8_t* p) {
  const std::string start(reinterpret_cast<const char*>(p), 4);
  return upper_text(start) == "RIFF" && std::memcmp(p + 8, "WAVE", 4) == 0;
}

// Walks the chunks up to "data"; the source is then at the first sample.
template <typename Source>
bool read_header(Source& source, wav_layout& layout) {
  std::uint8_t head[12];
  if (!source.read(head, 12) || !is_riff(head)) return false;
  bool have_format = false;
  for (;;) {
    std::uint8_t chunk[8];
    if (!source.read(chunk, 8)) return false;
    const std::uint32_t size = read_le32(chunk + 4);
    if (std::memcmp(chunk, "data", 4) == 0) {
      if (!have_format) return false;
      layout.data_offset = source.position();
      layout.data_size = size;
      return true;
    }
    // Chunks are padded to even length, so a 5-byte chunk takes 6. For an 18-byte "fmt " chunk, 16
    // are read and rest drops to 2, which are skipped; a later "fmt " chunk overrides an earlier
    // one.
    std::uint64_t rest = static_cast<std::uint64_t>(size) + (size & 1);
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      std::uint8_t body[16];
      if (size < 16 || !source.read(body, 16)) return false;
      layout.encoding = read_le16(body);
      layout.format.channels = read_le16(body + 2);
      layout.format.rate = static_cast<int>(read_le32(body + 4));
      layout.format.bits = read_le16(body + 14);
      have_format = true;
      rest -= 16;
    }
    if (!source.skip(rest)) return false;
  }
}

}  // namespace

void wav_write_header(const audio_format& format, std::uint32_t data_bytes,
                      std::uint8_t h[wav_header_bytes]) {
  const auto align = static_cast<std::uint16_t>(format.channels * (format.bits / 8));
  std::memcpy(h, "RIFF", 4);
  // The RIFF size counts everything after its own 8 bytes: the 36 remaining header bytes plus the
  // samples.
  write_le32(h + 4, data_bytes + 36);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  write_le32(h + 16, 16);
  write_le16(h + 20, 1);
  write_le16(h + 22, static_cast<std::uint16_t>(format.channels));
  write_le32(h + 24, static_cast<std::uint32_t>(format.rate));
  // For 16-bit stereo at 44100 Hz, align is 2 × 2 = 4 and the byte rate 176400; for 8-bit mono at
  // 11025 Hz they are 1 and 11025.
  write_le32(h + 28, static_cast<std::uint32_t>(format.rate) * align);
  write_le16(h + 32, align);
  write_le16(h + 34, static_cast<std::uint16_t>(format.bits));
  std::memcpy(h + 36, "data", 4);
  write_le32(h + 40, data_bytes);
}

bool wav_parse(const std::uint8_t* image, std::size_t size, wav_layout& layout) {
  if (image == nullptr) return false;
  buffer_source source{image, size};
  if (!read_header(source, layout)) return false;
  // The buffer reader never moves past size, so data_offset is at most size and the subtraction
  // cannot wrap; a "data" chunk declaring 1000 bytes with 600 left in the buffer gives 600.
  layout.data_size = std::min(layout.data_size, size - layout.data_offset);
  return true;
}

bool wav_read_file_header(std::FILE* file, wav_layout& layout) {
  file_source source{file};
  return read_header(source, layout);
}

}  // namespace platform
