// The silent sound backend with designed timing: nothing is played, but a
// queued block takes its playing time on the program clock, after the blocks
// queued before it, exactly as a device would play it:
//
//   queue at time t:  start = max(t, end of the previous block)
//                     finish = start + bytes / (rate x frame size)
//   poll at time t:   every block with finish <= t is reported, in order.
//
// The capture backend uses these operations for its timing as well.
#include <algorithm>
#include <deque>

#include "platform/audio_backend.h"

namespace platform {

namespace {

// One queued block on the timeline.
struct timed_block {
  std::uint32_t id = 0;        // the caller's id
  std::int64_t finish_us = 0;  // program time at which it has been played
};

// The one state record of the null backend.
struct null_state {
  audio_format format;                  // format of blocks queued now
  std::deque<timed_block> playing;      // queued and not yet finished, oldest first
  std::vector<std::uint32_t> finished;  // finished by reset, not yet reported
  std::int64_t busy_until_us = 0;       // finish time of the last queued block
};

null_state state;

std::int64_t now_us() {
  return audio_clock_ms() * 1000;
}

bool start(const std::string&) {
  state = null_state{};
  return true;
}

void end() {
  state = null_state{};
}

int open(const audio_format& format) {
  state.format = format;
  return audio_ok;
}

bool queue(const std::uint8_t*, std::size_t bytes, std::uint32_t id) {
  std::int64_t now = now_us();
  std::int64_t begin = state.playing.empty() ? now : std::max(now, state.busy_until_us);
  state.busy_until_us = begin + audio_duration_us(state.format, bytes);
  state.playing.push_back({id, state.busy_until_us});
  return true;
}

void reset() {
  for (const timed_block& b : state.playing) state.finished.push_back(b.id);
  state.playing.clear();
  state.busy_until_us = 0;
}

std::size_t poll(std::vector<std::uint32_t>& done) {
  std::size_t n = state.finished.size();
  done.insert(done.end(), state.finished.begin(), state.finished.end());
  state.finished.clear();
  std::int64_t now = now_us();
  while (!state.playing.empty() && state.playing.front().finish_us <= now) {
    done.push_back(state.playing.front().id);
    state.playing.pop_front();
    ++n;
  }
  return n;
}

std::size_t pending() {
  return state.playing.size() + state.finished.size();
}

std::int64_t next_finish_ms() {
  if (!state.finished.empty()) return audio_clock_ms();
  if (state.playing.empty()) return -1;
  return (state.playing.front().finish_us + 999) / 1000;
}

bool loop_start(const std::uint8_t*, std::size_t, const audio_format&) {
  return true;
}

void loop_stop() {}

void beep() {}

}  // namespace

const audio_ops& audio_null_ops() {
  static const audio_ops table{start,          end,        open,      queue, reset, poll, pending,
                               next_finish_ms, loop_start, loop_stop, beep};
  return table;
}

}  // namespace platform
