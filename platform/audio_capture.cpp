// The recording sound backend: every queued block, reset and looping sound is
// kept in memory with its format and program time (audio_capture_events), and
// the blocks are appended to one WAV file when a file is named. Blocks keep the
// designed timing of the null backend, so a key still cuts a sound in the
// middle, as it would on a device.
//
// The WAV file takes the format of the first block; a later block in another
// format is converted to it (channels mixed or doubled, 8/16 bits rescaled,
// rate changed by linear interpolation). The file is true to time: a block
// queued after the one before has finished (a pause, a gap between words) is
// preceded by silence as long as the wait; blocks queued while others play
// follow them directly. Looping sounds are not written. The header's sizes
// are brought up to date after every block, so the file is complete at any
// moment.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/audio_backend.h"
#include "platform/byte_order.h"
#include "platform/wav.h"

namespace platform {

namespace {

// The one state record of the capture backend.
struct capture_state {
  std::vector<audio_event> events;    // everything recorded, in order
  audio_format format;                // format of blocks queued now
  std::FILE* file = nullptr;          // the WAV file, or none
  bool file_has_format = false;       // the file's format is fixed (first block)
  audio_format file_format;           // format of the file's data
  std::uint32_t file_data_bytes = 0;  // data bytes written so far
  std::int64_t played_until_us = 0;   // program time at which the queued blocks end
};

capture_state state;

// Sample value in -1 ... 1 of channel c of frame i.
double sample_at(const audio_format& f, const std::uint8_t* p, std::size_t i, int c) {
  std::size_t k = i * static_cast<std::size_t>(f.channels) + static_cast<std::size_t>(c);
  if (f.bits == 8) return (static_cast<int>(p[k]) - 128) / 128.0;
  auto v = static_cast<std::int16_t>(read_le16(p + 2 * k));
  return v / 32768.0;
}

void append_sample(const audio_format& f, double v, std::vector<std::uint8_t>& out) {
  if (f.bits == 8) {
    long s = std::lround(v * 128.0) + 128;
    out.push_back(static_cast<std::uint8_t>(std::clamp(s, 0L, 255L)));
    return;
  }
  long s = std::clamp(std::lround(v * 32768.0), -32768L, 32767L);
  std::uint8_t bytes[2];
  write_le16(bytes, static_cast<std::uint16_t>(static_cast<std::int16_t>(s)));
  out.insert(out.end(), bytes, bytes + 2);
}

// Channel c of the frame at fractional position pos, by linear interpolation.
double sample_between(const audio_format& f, const std::uint8_t* p, std::size_t frames, double pos,
                      int c) {
  auto i = static_cast<std::size_t>(pos);
  if (i + 1 >= frames) return sample_at(f, p, frames - 1, c);
  double t = pos - static_cast<double>(i);
  return sample_at(f, p, i, c) * (1.0 - t) + sample_at(f, p, i + 1, c) * t;
}

std::vector<std::uint8_t> convert(const audio_format& from, const std::uint8_t* p,
                                  std::size_t bytes, const audio_format& to) {
  std::vector<std::uint8_t> out;
  std::size_t frames = bytes / static_cast<std::size_t>(from.channels * from.bits / 8);
  if (frames == 0) return out;
  auto out_frames = static_cast<std::size_t>(
      std::llround(static_cast<double>(frames) * to.rate / static_cast<double>(from.rate)));
  double step = static_cast<double>(from.rate) / to.rate;
  for (std::size_t j = 0; j < out_frames; ++j) {
    double pos = static_cast<double>(j) * step;
    for (int c = 0; c < to.channels; ++c) {
      double v;
      if (from.channels == to.channels) {
        v = sample_between(from, p, frames, pos, c);
      } else if (to.channels == 1) {
        v = (sample_between(from, p, frames, pos, 0) + sample_between(from, p, frames, pos, 1)) / 2;
      } else {
        v = sample_between(from, p, frames, pos, 0);
      }
      append_sample(to, v, out);
    }
  }
  return out;
}

bool same_format(const audio_format& a, const audio_format& b) {
  return a.rate == b.rate && a.bits == b.bits && a.channels == b.channels;
}

void write_header() {
  std::uint8_t header[wav_header_bytes];
  wav_write_header(state.file_format, state.file_data_bytes, header);
  std::fseek(state.file, 0, SEEK_SET);
  std::fwrite(header, 1, sizeof header, state.file);
  std::fseek(state.file, 0, SEEK_END);
  std::fflush(state.file);
}

void write_block(const std::uint8_t* samples, std::size_t bytes) {
  if (state.file == nullptr) return;
  if (!state.file_has_format) {
    state.file_format = state.format;
    state.file_has_format = true;
  }
  std::vector<std::uint8_t> converted;
  if (!same_format(state.format, state.file_format)) {
    converted = convert(state.format, samples, bytes, state.file_format);
    samples = converted.data();
    bytes = converted.size();
  }
  // A WAV file holds at most 4 GiB of data; what comes after that is not written.
  if (bytes > 0xFFFFFF00u - state.file_data_bytes) return;
  std::fseek(state.file, 0, SEEK_END);
  std::fwrite(samples, 1, bytes, state.file);
  state.file_data_bytes += static_cast<std::uint32_t>(bytes);
  write_header();
}

// Silence in the file for the time between the end of what was queued and
// now, when nothing played meanwhile (only after the first block).
void write_silence_until_now() {
  const std::int64_t now_us = audio_clock_ms() * 1000;
  if (state.file == nullptr || !state.file_has_format || now_us <= state.played_until_us) return;
  const audio_format& f = state.file_format;
  const std::int64_t frames = (now_us - state.played_until_us) * f.rate / 1000000;
  const std::size_t frame_bytes = static_cast<std::size_t>(f.channels * (f.bits / 8));
  const std::vector<std::uint8_t> silence(static_cast<std::size_t>(frames) * frame_bytes,
                                          f.bits == 8 ? 128 : 0);
  if (silence.empty() || silence.size() > 0xFFFFFF00u - state.file_data_bytes) return;
  std::fseek(state.file, 0, SEEK_END);
  std::fwrite(silence.data(), 1, silence.size(), state.file);
  state.file_data_bytes += static_cast<std::uint32_t>(silence.size());
}

void record(audio_event_kind kind, const audio_format& format, const std::uint8_t* samples,
            std::size_t bytes, std::uint32_t id) {
  audio_event e;
  e.kind = kind;
  e.format = format;
  if (samples != nullptr) e.bytes.assign(samples, samples + bytes);
  e.id = id;
  e.at_ms = audio_clock_ms();
  state.events.push_back(std::move(e));
}

void close_file() {
  if (state.file == nullptr) return;
  if (!state.file_has_format) write_header();
  std::fclose(state.file);
  state.file = nullptr;
}

bool start(const std::string& capture_file) {
  close_file();
  state = capture_state{};
  audio_null_ops().start("");
  if (capture_file.empty()) return true;
  state.file = std::fopen(capture_file.c_str(), "wb");
  if (state.file == nullptr) return false;
  // Until the first block fixes it, the file says 11025 Hz mono 8-bit, empty.
  write_header();
  return true;
}

void end() {
  close_file();
  audio_null_ops().end();
}

int open(const audio_format& format) {
  state.format = format;
  return audio_null_ops().open(format);
}

bool queue(const std::uint8_t* samples, std::size_t bytes, std::uint32_t id) {
  record(audio_event_kind::block, state.format, samples, bytes, id);
  write_silence_until_now();
  write_block(samples, bytes);
  const std::int64_t now_us = audio_clock_ms() * 1000;
  state.played_until_us =
      std::max(now_us, state.played_until_us) + audio_duration_us(state.format, bytes);
  return audio_null_ops().queue(samples, bytes, id);
}

void reset() {
  if (audio_null_ops().pending() > 0) record(audio_event_kind::reset, state.format, nullptr, 0, 0);
  // What was cut is not heard to its end: the next silence counts from now.
  state.played_until_us = std::min(state.played_until_us, audio_clock_ms() * 1000);
  audio_null_ops().reset();
}

std::size_t poll(std::vector<std::uint32_t>& done) {
  return audio_null_ops().poll(done);
}

std::size_t pending() {
  return audio_null_ops().pending();
}

std::int64_t next_finish_ms() {
  return audio_null_ops().next_finish_ms();
}

bool loop_start(const std::uint8_t* samples, std::size_t bytes, const audio_format& format) {
  record(audio_event_kind::loop_start, format, samples, bytes, 0);
  return true;
}

void loop_stop() {
  record(audio_event_kind::loop_stop, state.format, nullptr, 0, 0);
}

void beep() {
  record(audio_event_kind::beep, state.format, nullptr, 0, 0);
}

}  // namespace

const audio_ops& audio_capture_ops() {
  static const audio_ops table{start,          end,        open,      queue, reset, poll, pending,
                               next_finish_ms, loop_start, loop_stop, beep};
  return table;
}

const std::vector<audio_event>& audio_capture_events() {
  return state.events;
}

void audio_capture_clear() {
  state.events.clear();
}

}  // namespace platform
