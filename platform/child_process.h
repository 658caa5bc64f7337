// child_process: programs run by the game. A child with pipes to its
// standard input and output (a speech synthesizer, a chess engine), always
// started from an argument vector and never through a shell, always reaped;
// and a program launched to run on by itself (a browser, a document viewer).
//
// The life of a child_process:
//
//   (none) --child_start--> running --child_stop--> (none)
//                              |                      ^
//                              +-- it exits --> ended-+  (child_running or
//                                                         child_wait reaps it)
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The longest line of output child_read_line returns: a longer one (a child
// that writes without line ends) is dropped and the read fails.
inline constexpr size_t child_line_max_bytes = 64 * 1024;
// The most output a line read holds unread in `pending`, and the most one
// look of child_write takes.
inline constexpr size_t child_pending_max_bytes = 4 * child_line_max_bytes;

// A program run as a child process with pipes to its standard input and output.
struct child_process {
  int pid = -1;                // the running child, -1 when none
  int to_child = -1;           // write end of its standard input
  int from_child = -1;         // read end of its standard output (non-blocking)
  std::string pending;         // bytes read but not yet returned as a line
  bool skipping_line = false;  // the rest of a line past child_line_max_bytes is dropped
};

// Starts argv[0] (searched in PATH unless it holds a '/') with the argument
// vector argv, never through a shell; its standard error goes to /dev/null
// unless keep_stderr. False, with the reason in *error, when it cannot start
// (a missing program is found out at once, not at the first read). A child
// already running in `child` is stopped first.
bool child_start(child_process& child, const std::vector<std::string>& argv,
                 std::string* error = nullptr, bool keep_stderr = false);

// Writes all the bytes within timeout_ms; false when the child has gone
// (SIGPIPE is ignored) or took none of them for that long. While its input
// is full, what it writes is read into `pending`, so neither side blocks.
bool child_write(child_process& child, std::string_view bytes, int timeout_ms = 5000);

// Appends what the child wrote, waiting at most timeout_ms for the first
// byte (0: only what is there): the count of bytes appended, 0 on timeout,
// -1 at the end of its output. Bytes kept in `pending` by child_read_line
// come first.
long child_read(child_process& child, std::string& out, int timeout_ms);

// One line of output without its line end (CR LF or LF), waiting at most
// timeout_ms in all, however fast the child writes; false on timeout, at
// the end of output (a last line without a line end is still returned), or
// when more than child_line_max_bytes come without a line end: that line
// is dropped to its end, and the next read starts after it.
bool child_read_line(child_process& child, std::string& line, int timeout_ms);

// Reads lines until one is the word or starts with the word and a blank
// (a protocol's answer, e.g. "bestmove" of "bestmove e2e4"), waiting at
// most timeout_ms in all; the lines before it are dropped. False on
// timeout or at the end of output.
bool child_read_line_starting(child_process& child, std::string_view word, std::string& line,
                              int timeout_ms);

// Closes the child's standard input (it reads end of file).
void child_close_input(child_process& child);

// Whether the child still runs (an ended child is reaped here).
bool child_running(child_process& child);

// Waits at most timeout_ms for the child to end by itself (its standard
// input is closed first; what it still writes is dropped) and reaps it: its
// exit code, or -1 when a signal ended it or it did not end in time (it is
// then stopped as by child_stop). -1 on a child that never started.
int child_wait(child_process& child, int timeout_ms);

// Ends the child: closes the pipes, SIGTERM, waits at most grace_ms, then
// SIGKILL; always reaped, never a zombie. Safe on a child that never started.
void child_stop(child_process& child, int grace_ms = 200);

// Starts a program that runs on by itself: neither waited for nor left as a
// zombie (double fork, new session); standard input, output and error on
// /dev/null. False, with the reason, when it cannot be started (a missing
// program or one without the execute permission).
bool launch_detached(const std::vector<std::string>& argv, std::string* error = nullptr);

}  // namespace platform
