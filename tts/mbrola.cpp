// mbrola: the MBROLA entry points over the `mbrola` program (see mbrola.h).
#include "tts/mbrola.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/child_process.h"

namespace tts {

namespace {

constexpr int bytes_per_ms = 32;          // 16000 samples of 2 bytes a second
constexpr long tail_slack_bytes = 1280;   // MBROLA may give up to 40 ms less
constexpr int tail_wait_ms = 5;           // wait for the last bytes of a flushed utterance
constexpr int short_output_gap_ms = 250;  // silence that ends an output shorter than expected

// The binding's state (one for the program).
struct mbrola_state {
  std::string program = "mbrola";  // program asked for (name or path)
  std::string resolved;            // the program found by mbrola_load ("" when none)
  std::string database;            // database file of the last init_MBR
  platform::child_process child;   // the running synthesizer
  int hang_ms = 3000;              // longest wait for samples after a flush
  int start_ms = 5000;             // longest wait for the child's first answer
  int error = 0;                   // non-zero: the last operation failed
  std::string error_text;          // what failed, for lastErrorStr_MBR
  int no_error = 0;                // setNoError_MBR flag (kept, not otherwise used)
  long long ms_sent = 0;           // durations of the phoneme lines of this utterance
  long long bytes_read = 0;        // sample bytes of this utterance handed out
  bool lines_sent = false;         // lines sent since the last complete utterance
  bool flushed = false;            // "#" sent, its samples not all read
  bool output_seen = false;        // bytes arrived since the flush
  std::string pending;             // bytes read from the child, not yet handed out
  bool answer_due = false;         // a restarted child's first answer is not yet read
  std::string child_program;       // the program the running child was started as
  mbrola_failure failure = mbrola_failure::none;  // the kind of the last failure
};

mbrola_state& st() {
  static mbrola_state s;
  return s;
}

void fail(const std::string& text, mbrola_failure kind = mbrola_failure::program_failed) {
  mbrola_state& s = st();
  s.error = 1;
  s.error_text = text;
  s.failure = kind;
}

void succeed() {
  st().error = 0;
  st().failure = mbrola_failure::none;
}

bool executable(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The program as found in PATH (or the path itself when it holds a "/").
std::string find_program(const std::string& program) {
  if (program.empty()) return "";
  if (program.find('/') != std::string::npos) return executable(program) ? program : "";
  const char* path = std::getenv("PATH");
  std::string_view dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    const size_t colon = dirs.find(':');
    std::string dir(dirs.substr(0, colon));
    if (dir.empty()) dir = ".";
    const std::string candidate = dir + "/" + program;
    if (executable(candidate)) return candidate;
    if (colon == std::string_view::npos) return "";
    dirs.remove_prefix(colon + 1);
  }
}

void forget_utterance() {
  mbrola_state& s = st();
  s.ms_sent = 0;
  s.bytes_read = 0;
  s.lines_sent = false;
  s.flushed = false;
  s.output_seen = false;
  s.pending.clear();
}

// The duration in ms of a phoneme line ("name duration ..."); 0 for others.
long line_duration(std::string_view line) {
  if (line.empty() || line[0] == ';') return 0;
  const size_t blank = line.find(' ');
  if (blank == std::string_view::npos) return 0;
  const std::string rest(line.substr(blank + 1));
  const long ms = std::strtol(rest.c_str(), nullptr, 10);
  return ms > 0 ? ms : 0;
}

// Drops whatever the child has written and nobody asked for.
void drain() {
  mbrola_state& s = st();
  std::string junk;
  while (s.child.pid > 0 && platform::child_read(s.child, junk, 0) > 0) junk.clear();
}

// Reads the first answer of a started child: the short silence it was asked
// for. False, with the child ended, when none comes.
bool read_answer() {
  mbrola_state& s = st();
  s.answer_due = false;
  std::string answer;
  while (answer.size() < 1000) {
    const long got = platform::child_read(s.child, answer, s.start_ms);
    if (got <= 0) {
      platform::child_stop(s.child);
      fail(got < 0
               ? "mbrola ended at start: the database " + s.database + " is not a voice it can read"
               : "mbrola did not answer at start");
      return false;
    }
  }
  while (platform::child_read(s.child, answer, tail_wait_ms) > 0) {
  }
  succeed();
  return true;
}

// Starts the child on the database and asks it for a short silence; waits
// for that answer unless `later` (the next use of the child reads it then).
bool start_child(bool later) {
  mbrola_state& s = st();
  platform::child_stop(s.child);
  forget_utterance();
  s.answer_due = false;
  std::string why;
  s.child_program = s.resolved;
  if (!platform::child_start(s.child, {s.resolved, "-e", s.database, "-", "-.raw"}, &why)) {
    fail("mbrola cannot be run: " + why);
    return false;
  }
  // 50 ms of silence: about 1600 bytes come back from a working synthesizer.
  if (!platform::child_write(s.child, "_ 50\n#\n")) {
    // A child that ended at once (a database it cannot read): started early,
    // its end is read and told with its answer, as when it ends a moment later.
    if (later) {
      s.answer_due = true;
      succeed();
      return true;
    }
    platform::child_stop(s.child);
    fail("mbrola ended at once with the database " + s.database);
    return false;
  }
  if (!later) return read_answer();
  s.answer_due = true;
  succeed();
  return true;
}

// Before any use of the child: a restarted child's answer is read first.
bool child_ready() {
  return !st().answer_due || read_answer();
}

// A child started early on the database by the program found last, not yet
// used: its first answer is still to be read.
bool early_child_of(const std::string& database) {
  const mbrola_state& s = st();
  return s.answer_due && !s.lines_sent && s.child.pid > 0 && s.database == database &&
         !s.resolved.empty() && s.child_program == s.resolved;
}

}  // namespace

void mbrola_set_program(const std::string& program) {
  st().program = program.empty() ? "mbrola" : program;
}

void mbrola_set_timeouts(int hang_ms, int start_ms) {
  st().hang_ms = std::max(1, hang_ms);
  st().start_ms = std::max(1, start_ms);
}

bool mbrola_load() {
  mbrola_state& s = st();
  s.resolved = find_program(s.program);
  if (s.resolved.empty()) {
    fail("the program " + s.program + " is not installed", mbrola_failure::program_missing);
    return false;
  }
  succeed();
  return true;
}

void mbrola_unload() {
  mbrola_state& s = st();
  platform::child_stop(s.child);
  forget_utterance();
  s.answer_due = false;
  s.resolved.clear();
}

int mbrola_child_pid() {
  return st().child.pid;
}

bool mbrola_start_early(const char* database_path) {
  mbrola_state& s = st();
  if (!mbrola_load()) return false;
  if (early_child_of(database_path ? database_path : "")) return true;
  s.database = database_path ? database_path : "";
  if (s.database.empty() || access(s.database.c_str(), R_OK) != 0) return false;
  return start_child(true);
}

int init_MBR(const char* database_path) {
  mbrola_state& s = st();
  const std::string database = database_path ? database_path : "";
  // A child started early on this database: its answer is read now.
  if (early_child_of(database)) return read_answer() ? 0 : -2;
  s.database = database;
  if (s.resolved.empty()) {
    fail("the program " + s.program + " is not installed", mbrola_failure::program_missing);
    return -1;
  }
  if (s.database.empty() || access(s.database.c_str(), R_OK) != 0) {
    fail("the voice database " + s.database + " cannot be read",
         mbrola_failure::database_unreadable);
    return -1;
  }
  return start_child(false) ? 0 : -2;
}

int write_MBR(const char* line) {
  mbrola_state& s = st();
  std::string text = line ? line : "";
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  // One line, whatever it holds: a line end inside would start another.
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  if (text == "#") text = ";#";
  if (!child_ready()) return -1;
  if (s.child.pid <= 0 || !platform::child_write(s.child, text + "\n")) {
    fail("mbrola has ended");
    return -1;
  }
  s.ms_sent += line_duration(text);
  s.lines_sent = true;
  succeed();
  return 0;
}

int flush_MBR() {
  mbrola_state& s = st();
  if (!child_ready()) return -1;
  if (s.child.pid <= 0 || !platform::child_write(s.child, "#\n")) {
    fail("mbrola has ended");
    return -1;
  }
  s.flushed = true;
  s.output_seen = false;
  return 0;
}

int read_MBR(short* buffer, int capacity) {
  mbrola_state& s = st();
  if (capacity <= 0 || !buffer) return 0;
  if (!child_ready()) return -1;
  const size_t want = static_cast<size_t>(capacity) * 2;
  if (s.child.pid <= 0) {
    if (s.flushed || s.lines_sent) fail("mbrola has ended");
    forget_utterance();
    return s.error ? -1 : 0;
  }
  if (!s.flushed) {
    if (platform::child_read(s.child, s.pending, 0) < 0 && s.pending.empty()) {
      fail("mbrola has ended");
      platform::child_stop(s.child);
      return -1;
    }
  } else {
    const long long target = s.ms_sent * bytes_per_ms - tail_slack_bytes;
    while (s.pending.size() < want) {
      const long long have = s.bytes_read + static_cast<long long>(s.pending.size());
      // An utterance with sound must give some: until then the wait is the hang limit.
      const bool near_end = have >= target && (have > 0 || s.ms_sent == 0);
      const int wait = near_end ? tail_wait_ms : s.output_seen ? short_output_gap_ms : s.hang_ms;
      const long got = platform::child_read(s.child, s.pending, wait);
      if (got > 0) {
        s.output_seen = true;
        continue;
      }
      if (got < 0) {
        if (!s.pending.empty()) break;
        fail("mbrola has ended");
        platform::child_stop(s.child);
        return -1;
      }
      if (near_end || s.output_seen || !s.pending.empty()) break;
      fail("mbrola gave no samples within " + std::to_string(s.hang_ms) + " ms");
      platform::child_stop(s.child);
      return -1;
    }
  }
  const size_t n = std::min(want, s.pending.size() & ~static_cast<size_t>(1));
  if (n == 0) {
    if (s.flushed) forget_utterance();
    return 0;
  }
  std::memcpy(buffer, s.pending.data(), n);
  s.pending.erase(0, n);
  s.bytes_read += static_cast<long long>(n);
  succeed();
  return static_cast<int>(n / 2);
}

void close_MBR() {
  mbrola_state& s = st();
  platform::child_stop(s.child);
  forget_utterance();
  s.answer_due = false;
}

void reset_MBR() {
  mbrola_state& s = st();
  if (s.resolved.empty() || s.database.empty()) return;
  const bool was_running = s.child.pid > 0;
  const bool running = was_running && platform::child_running(s.child);
  const bool clean = !s.lines_sent && !s.flushed && s.pending.empty() && s.error == 0;
  if (clean && running) {
    // A child restarted a moment ago still owes its first answer: nothing to drop.
    if (!s.answer_due) drain();
    forget_utterance();
    return;
  }
  start_child(true);
  // A child that ended by itself since it was last used is a failure of its
  // own, even though a new one now runs.
  if (was_running && !running) fail("mbrola had ended; it was started again");
}

int lastError_MBR() {
  return st().error;
}

mbrola_failure mbrola_last_failure() {
  return st().failure;
}

void setNoError_MBR(int no_error) {
  st().no_error = no_error;
}

int lastErrorStr_MBR(char* buffer, int size) {
  if (!buffer || size <= 0) return -1;
  const std::string& text = st().error_text;
  const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

int getNoError_MBR() {
  return st().no_error;
}

int init_rename_MBR(const char*, const char*, const char*) {
  return -1;
}
int readtype_MBR(void*, int, int) {
  return -1;
}
void setFreq_MBR(int) {}
int getFreq_MBR() {
  return -1;
}
void setVolumeRatio_MBR(float) {}
float getVolumeRatio_MBR() {
  return -1.0f;
}
int getVersion_MBR(char*, int) {
  return -1;
}
int getDatabaseInfo_MBR(char*, int, int) {
  return -1;
}
int setParser_MBR(void*) {
  return -1;
}
void* init_Phone(const char*, float) {
  return nullptr;
}
void reset_Phone(void*) {}
void close_Phone(void*) {}
int appendf0_Phone(void*, float, float) {
  return -1;
}

}  // namespace tts
