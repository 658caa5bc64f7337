// Little-endian integers in byte buffers: the byte order of every binary
// format the program reads and writes (WAV headers, samples, the diphone
// index, saved games). Byte by byte, so the host's own order never matters.
#pragma once

#include <cstdint>

namespace platform {

inline std::uint16_t read_le16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

inline std::uint32_t read_le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(read_le16(p)) | static_cast<std::uint32_t>(read_le16(p + 2))
                                                        << 16;
}

inline std::uint64_t read_le64(const std::uint8_t* p) {
  return static_cast<std::uint64_t>(read_le32(p)) | static_cast<std::uint64_t>(read_le32(p + 4))
                                                        << 32;
}

inline void write_le16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

inline void write_le32(std::uint8_t* p, std::uint32_t v) {
  write_le16(p, static_cast<std::uint16_t>(v));
  write_le16(p + 2, static_cast<std::uint16_t>(v >> 16));
}

inline void write_le64(std::uint8_t* p, std::uint64_t v) {
  write_le32(p, static_cast<std::uint32_t>(v));
  write_le32(p + 4, static_cast<std::uint32_t>(v >> 32));
}

}  // namespace platform
