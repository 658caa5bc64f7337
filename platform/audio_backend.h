// The table of operations each sound backend (audio_sdl, audio_null,
// audio_capture) gives to the dispatcher in audio.cpp. The dispatcher checks
// arguments and keeps the open/format/loop flags; a backend is only called
// with a valid format, an open output for blocks, and non-empty samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace platform {

struct audio_ops {
  // Starts the backend; false when it cannot (no device, file not created).
  bool (*start)(const std::string& capture_file);
  // Stops everything and releases the device or file.
  void (*end)();
  // Sets the format of the blocks queued from now on.
  int (*open)(const audio_format& format);
  // Queues a copy of a block (whole frames) under an id.
  bool (*queue)(const std::uint8_t* samples, std::size_t bytes, std::uint32_t id);
  // Drops every queued block; each is reported finished by the next poll.
  void (*reset)();
  // Appends finished ids to done; returns how many were appended.
  std::size_t (*poll)(std::vector<std::uint32_t>& done);
  // Queued blocks not yet reported.
  std::size_t (*pending)();
  // Program time (ms) of the next finish on designed timing, or -1.
  std::int64_t (*next_finish_ms)();
  // Starts (replacing) and stops the looping sound.
  bool (*loop_start)(const std::uint8_t* samples, std::size_t bytes, const audio_format& format);
  void (*loop_stop)();
  // Plays the default beep once, mixed over the rest.
  void (*beep)();
};

const audio_ops& audio_sdl_ops();
const audio_ops& audio_null_ops();
const audio_ops& audio_capture_ops();

}  // namespace platform
