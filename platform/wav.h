// WAV sound images (RIFF/WAVE with PCM samples): the canonical 44-byte header
// every writer puts in front of its samples, and the one reading of a header,
// from a buffer or from an open file, used by every player.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "platform/audio.h"

namespace platform {

// Size of the canonical header: RIFF start, a 16-byte "fmt " chunk, "data".
inline constexpr std::size_t wav_header_bytes = 44;

// Writes the canonical header for data_bytes of PCM samples in the format
// (block alignment and byte rate follow from it).
void wav_write_header(const audio_format& format, std::uint32_t data_bytes,
                      std::uint8_t header[wav_header_bytes]);

// What a header says about its samples.
struct wav_layout {
  int encoding = 0;             // the "fmt " format tag: 1 for PCM
  audio_format format;          // rate, bits and channels of the "fmt " chunk
  std::size_t data_offset = 0;  // where the samples start (from the first byte)
  std::size_t data_size = 0;    // bytes of samples (see each reader)
};

// Reading a header. The file starts with "RIFF" (any letter case, as some old
// writers made it), its size and "WAVE"; chunks follow, each padded to an even
// size. A "fmt " chunk of at least 16 bytes must come before the "data"
// chunk; other chunks are skipped. Anything else is refused (false).

// Reads the header of an image of size bytes. data_size is what the "data"
// chunk declares, cut to the bytes the buffer holds; a chunk skipped before it
// must lie inside the buffer.
bool wav_parse(const std::uint8_t* image, std::size_t size, wav_layout& layout);

// Reads the header of an open file and leaves the file at the first sample.
// data_size is what the "data" chunk declares (the file may hold fewer); a
// chunk skipped before it must lie inside the file.
bool wav_read_file_header(std::FILE* file, wav_layout& layout);

}  // namespace platform
