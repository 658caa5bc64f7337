// child_process: programs run by the game (see child_process.h).
#include "platform/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

extern char** environ;

namespace platform {

namespace {

// Milliseconds on a steady clock, for the deadlines of the waits.
int64_t now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// What is left of a wait that ends at deadline (never below 0).
int remaining_ms(int64_t deadline) {
  const int64_t left = deadline - now_ms();
  return left > 0 ? static_cast<int>(left) : 0;
}

void close_fd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

std::vector<char*> argument_pointers(const std::vector<std::string>& argv) {
  std::vector<char*> ptrs;
  ptrs.reserve(argv.size() + 1);
  for (const std::string& a : argv) ptrs.push_back(const_cast<char*>(a.c_str()));
  ptrs.push_back(nullptr);
  return ptrs;
}

void set_error(std::string* error, const std::string& program, int code) {
  if (error) *error = program + ": " + std::strerror(code);
}

// Reads what the child's output holds now into `into`, at most `most`
// bytes (a child that writes without pause cannot keep the reader in this
// loop): bytes read, 0 when nothing is there yet, -1 at the end of the
// output.
long drain_output(child_process& child, std::string& into, size_t most) {
  long total = 0;
  char buffer[16384];
  while (static_cast<size_t>(total) < most) {
    const size_t room = std::min(sizeof buffer, most - static_cast<size_t>(total));
    const ssize_t n = read(child.from_child, buffer, room);
    if (n > 0) {
      into.append(buffer, static_cast<size_t>(n));
      total += n;
      continue;
    }
    if (n == 0) return total > 0 ? total : -1;
    if (errno == EINTR) continue;
    return total;  // EAGAIN: nothing more for now
  }
  return total;
}

// Waits at most timeout_ms for output; then drains it into `pending`.
long read_into_pending(child_process& child, int timeout_ms) {
  if (child.from_child < 0) return -1;
  pollfd p{child.from_child, POLLIN, 0};
  const int ready = poll(&p, 1, timeout_ms);
  if (ready <= 0) return 0;
  // `pending` never holds more than child_pending_max_bytes here.
  const size_t room =
      child_pending_max_bytes - std::min(child.pending.size(), child_pending_max_bytes);
  return room == 0 ? 0 : drain_output(child, child.pending, room);
}

}  // namespace

bool child_start(child_process& child, const std::vector<std::string>& argv, std::string* error,
                 bool keep_stderr) {
  child_stop(child, 0);
  if (argv.empty() || argv[0].empty()) {
    if (error) *error = "no program named";
    return false;
  }
  // A child that goes away turns our writes into errors, not a signal.
  signal(SIGPIPE, SIG_IGN);
  int in_pipe[2];
  int out_pipe[2];
  if (pipe2(in_pipe, O_CLOEXEC) != 0) {
    set_error(error, argv[0], errno);
    return false;
  }
  if (pipe2(out_pipe, O_CLOEXEC) != 0) {
    set_error(error, argv[0], errno);
    close(in_pipe[0]);
    close(in_pipe[1]);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in_pipe[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
  if (!keep_stderr) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args = argument_pointers(argv);
  pid_t pid = -1;
  const int code = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(in_pipe[0]);
  close(out_pipe[1]);
  if (code != 0) {
    set_error(error, argv[0], code);
    close(in_pipe[1]);
    close(out_pipe[0]);
    return false;
  }
  child.pid = pid;
  child.to_child = in_pipe[1];
  child.from_child = out_pipe[0];
  child.pending.clear();
  child.skipping_line = false;
  fcntl(child.to_child, F_SETFL, fcntl(child.to_child, F_GETFL) | O_NONBLOCK);
  fcntl(child.from_child, F_SETFL, fcntl(child.from_child, F_GETFL) | O_NONBLOCK);
  return true;
}

bool child_write(child_process& child, std::string_view bytes, int timeout_ms) {
  if (child.to_child < 0) return false;
  const int64_t deadline = now_ms() + timeout_ms;
  size_t done = 0;
  while (done < bytes.size()) {
    // While the input is full, the child may be waiting for its output to be
    // taken: read it into `pending` so that neither side blocks the other.
    // Each look takes a bounded part, so the write goes on however fast the
    // child writes.
    pollfd p[2] = {{child.to_child, POLLOUT, 0}, {child.from_child, POLLIN, 0}};
    const int ready = poll(p, child.from_child >= 0 ? 2 : 1, remaining_ms(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    if (child.from_child >= 0 && (p[1].revents & POLLIN)) {
      drain_output(child, child.pending, child_pending_max_bytes);
    }
    if (p[0].revents & (POLLERR | POLLHUP | POLLNVAL)) return false;
    if (!(p[0].revents & POLLOUT)) continue;
    const ssize_t n = write(child.to_child, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
      return false;
    }
  }
  return true;
}

long child_read(child_process& child, std::string& out, int timeout_ms) {
  if (child.pending.empty()) {
    const long n = read_into_pending(child, timeout_ms);
    if (n < 0 && child.pending.empty()) return -1;
  }
  const long n = static_cast<long>(child.pending.size());
  out += child.pending;
  child.pending.clear();
  return n;
}

bool child_read_line(child_process& child, std::string& line, int timeout_ms) {
  const int64_t deadline = now_ms() + timeout_ms;
  // Only the bytes that came since the last look are searched for a line end.
  size_t searched = 0;
  bool past_deadline = false;
  for (;;) {
    const size_t end = child.pending.find('\n', searched);
    if (child.skipping_line) {
      // The rest of a line too long for the protocol is dropped as it comes.
      child.pending.erase(0, end == std::string::npos ? std::string::npos : end + 1);
      child.skipping_line = end == std::string::npos;
      searched = 0;
      if (!child.skipping_line) continue;
    } else if (end != std::string::npos && end > child_line_max_bytes) {
      child.pending.erase(0, end + 1);
      return false;
    } else if (end != std::string::npos) {
      line.assign(child.pending, 0, end);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      child.pending.erase(0, end + 1);
      return true;
    } else if (child.pending.size() > child_line_max_bytes) {
      // No line is that long: what came is dropped, and the rest of the
      // line as it comes; the read fails.
      child.pending.clear();
      child.skipping_line = true;
      return false;
    } else {
      searched = child.pending.size();
    }
    if (past_deadline) return false;
    const long n = read_into_pending(child, remaining_ms(deadline));
    if (n < 0) {
      if (child.pending.empty() || child.skipping_line) {
        child.pending.clear();
        return false;
      }
      line = child.pending;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      child.pending.clear();
      return true;
    }
    // What came by the deadline is still looked at once.
    past_deadline = remaining_ms(deadline) == 0;
  }
}

bool child_read_line_starting(child_process& child, std::string_view word, std::string& line,
                              int timeout_ms) {
  const int64_t deadline = now_ms() + timeout_ms;
  std::string got;
  while (child_read_line(child, got, remaining_ms(deadline))) {
    if (got.size() >= word.size() && got.compare(0, word.size(), word) == 0 &&
        (got.size() == word.size() || got[word.size()] == ' ')) {
      line = got;
      return true;
    }
    if (remaining_ms(deadline) == 0) return false;
  }
  return false;
}

void child_close_input(child_process& child) {
  close_fd(child.to_child);
}

bool child_running(child_process& child) {
  if (child.pid < 0) return false;
  int status = 0;
  const pid_t r = waitpid(child.pid, &status, WNOHANG);
  if (r == 0) return true;
  child.pid = -1;
  return false;
}

int child_wait(child_process& child, int timeout_ms) {
  close_fd(child.to_child);
  if (child.pid < 0) return -1;
  const int64_t deadline = now_ms() + timeout_ms;
  int status = 0;
  pid_t r = 0;
  while ((r = waitpid(child.pid, &status, WNOHANG)) == 0 && remaining_ms(deadline) > 0) {
    // Reading keeps a child that still writes from blocking on a full pipe.
    if (read_into_pending(child, std::min(remaining_ms(deadline), 20)) < 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    child.pending.clear();
  }
  if (r != child.pid) {
    child_stop(child, 0);
    return -1;
  }
  child.pid = -1;
  close_fd(child.from_child);
  child.pending.clear();
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void child_stop(child_process& child, int grace_ms) {
  close_fd(child.to_child);
  close_fd(child.from_child);
  child.pending.clear();
  child.skipping_line = false;
  if (child.pid < 0) return;
  int status = 0;
  if (waitpid(child.pid, &status, WNOHANG) == 0) {
    kill(child.pid, SIGTERM);
    const int64_t deadline = now_ms() + grace_ms;
    pid_t r = 0;
    while ((r = waitpid(child.pid, &status, WNOHANG)) == 0 && remaining_ms(deadline) > 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (r == 0) {
      kill(child.pid, SIGKILL);
      while (waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
      }
    }
  }
  child.pid = -1;
}

bool launch_detached(const std::vector<std::string>& argv, std::string* error) {
  if (argv.empty() || argv[0].empty()) {
    if (error) *error = "no program named";
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Its own session: a key that ends the game does not reach it.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  std::vector<char*> args = argument_pointers(argv);
  pid_t pid = -1;
  const int code = posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (code != 0) {
    set_error(error, argv[0], code);
    return false;
  }
  // A thread of its own reaps it whenever it ends, so the game never waits
  // for it and it never stays a zombie.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

}  // namespace platform
