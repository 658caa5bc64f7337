// Talking to an outside chess program by the UCI protocol (see uci_client.h).
#include "engine/uci_client.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "engine/uci_protocol.h"

namespace engine {

namespace {

// How long one read waits before the interrupt question is asked again.
constexpr int32_t poll_ms = 50;
// How long the program may take to answer "stop" with its bestmove.
constexpr int32_t stop_grace_ms = 2000;
// How long "quit" is given before the program is stopped.
constexpr int32_t quit_grace_ms = 300;

// Milliseconds on the steady clock. Only differences between two readings are used, so a change of
// the wall clock cannot move a deadline.
int64_t now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Records why the last call failed in client.failure and client.detail and returns false, so a
// caller can end with return fail(...).
bool fail(uci_client& client, uci_failure failure, const std::string& detail) {
  client.failure = failure;
  client.detail = detail;
  return false;
}

// Sends one protocol line with its newline added; false when the write to the program fails.
bool send(uci_client& client, std::string_view text) {
  std::string line(text);
  line += '\n';
  return platform::child_write(client.child, line);
}

// Silent or ended: the failure of a wait that got no answer. A read that
// gave up before its deadline met the end of the program's output.
uci_failure wait_failure(uci_client& client, uci_failure when_running, bool output_ended) {
  // A program that is no longer running counts as ended even when its read merely timed out.
  return output_ended || !platform::child_running(client.child) ? uci_failure::ended : when_running;
}

// Reads lines until one starting with the word; the "id name" line is kept.
// *output_ended tells a program that ended from one that was silent.
bool wait_for(uci_client& client, std::string_view word, int32_t timeout_ms,
              bool* output_ended = nullptr) {
  // The whole wait shares one deadline, and each read gets only what is left of it. Lines that
  // keep coming, such as info or option lines, therefore cannot stretch the wait past timeout_ms.
  const int64_t deadline = now_ms() + timeout_ms;
  std::string line;
  for (;;) {
    const int64_t left = deadline - now_ms();
    if (left <= 0) return false;
    if (!platform::child_read_line(client.child, line, static_cast<int>(left))) {
      // A read that failed before the deadline passed is taken as the end of the output. A read
      // that used up its time means the program was silent.
      if (output_ended != nullptr) *output_ended = now_ms() < deadline;
      return false;
    }
    const std::vector<std::string> words = uci_words(line);
    if (words.empty()) continue;
    if (words[0] == word) return true;
    // The name is the rest of the line after the first "name" and its space: "id name Alpha 2"
    // keeps "Alpha 2".
    if (words.size() > 2 && words[0] == "id" && words[1] == "name") {
      client.id_name = line.substr(line.find("name") + 5);
    }
  }
}

// Parses a whole number; false when the text is not one.
bool parse_int(const std::string& text, int& value) {
  // At most 9 characters means at most 9 digits, so the value always fits an int and atoi cannot
  // overflow. A lone sign is rejected just below.
  if (text.empty() || text.size() > 9) return false;
  size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0;
  if (i == text.size()) return false;
  for (size_t k = i; k < text.size(); ++k) {
    if (text[k] < '0' || text[k] > '9') return false;
  }
  value = std::atoi(text.c_str());
  return true;
}

// Keeps the line as the latest of its rank (exact scores only).
void keep_line(uci_search_result& result, const uci_line& line) {
  // Bound scores and lines without a pv are dropped. A later line of a rank already kept replaces
  // it, so each multipv rank holds its latest exact line.
  if (line.bound || line.pv.empty()) return;
  for (uci_line& kept : result.lines) {
    if (kept.multipv == line.multipv) {
      kept = line;
      return;
    }
  }
  result.lines.push_back(line);
}

// Insertion sort by multipv, lowest rank first; equal ranks keep their order.
void sort_lines(std::vector<uci_line>& lines) {
  for (size_t i = 1; i < lines.size(); ++i) {
    for (size_t k = i; k > 0 && lines[k - 1].multipv > lines[k].multipv; --k) {
      std::swap(lines[k - 1], lines[k]);
    }
  }
}

}  // namespace

std::string find_uci_program(const std::string& name) {
  if (name.empty()) return "";
  // A name with a slash is taken as a path and used only if it is executable. Otherwise each PATH
  // directory is tried in order, then /usr/games last.
  if (name.find('/') != std::string::npos) return ::access(name.c_str(), X_OK) == 0 ? name : "";
  const char* env = std::getenv("PATH");
  std::string dirs = env != nullptr ? env : "";
  dirs += ":/usr/games";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const std::string dir = dirs.substr(start, end - start);
    // Empty entries (a leading colon, "::") are skipped, not taken as the current directory. After
    // the last entry, start becomes dirs.size() + 1 and the loop ends.
    if (!dir.empty()) {
      const std::string path = dir + "/" + name;
      if (::access(path.c_str(), X_OK) == 0) return path;
    }
    start = end + 1;
  }
  return "";
}

bool uci_start(uci_client& client, const std::string& program,
               const std::vector<uci_option>& options, int32_t timeout_ms) {
  // Any earlier program is stopped and the failure fields cleared, so the same client can be
  // started again.
  uci_stop(client);
  client.failure = uci_failure::none;
  client.detail.clear();
  client.id_name.clear();
  client.path = find_uci_program(program);
  if (client.path.empty()) return fail(client, uci_failure::missing, program + ": not found");
  std::string error;
  if (!platform::child_start(client.child, {client.path}, &error)) {
    return fail(client, uci_failure::cannot_start, client.path + ": " + error);
  }
  // Both waits of the handshake share this deadline; the readyok wait gets what is left, but at
  // least 1 ms.
  const int64_t deadline = now_ms() + timeout_ms;
  bool output_ended = false;
  bool uci_ok = send(client, "uci") && wait_for(client, "uciok", timeout_ms, &output_ended);
  for (const uci_option& option : options) {
    // Options are sent only after uciok. A failed send makes uci_ok false and skips the remaining
    // options.
    uci_ok = uci_ok && send(client, "setoption name " + option.name + " value " + option.value);
  }
  const int32_t left = static_cast<int32_t>(deadline - now_ms());
  if (!uci_ok || !send(client, "isready") ||
      !wait_for(client, "readyok", left > 0 ? left : 1, &output_ended)) {
    // The reason is worked out before uci_stop, while the child can still be asked whether it
    // runs.
    const uci_failure why = wait_failure(client, uci_failure::no_handshake, output_ended);
    uci_stop(client);
    return fail(client, why,
                client.path + (why == uci_failure::ended ? ": ended during the UCI handshake"
                                                         : ": no uciok/readyok in time"));
  }
  return true;
}

bool uci_set_option(uci_client& client, std::string_view name, std::string_view value) {
  std::string line = "setoption name ";
  line += name;
  line += " value ";
  line += value;
  // Only the write is checked; no answer is awaited.
  if (send(client, line)) return true;
  return fail(client, uci_failure::ended, client.path + ": ended");
}

bool uci_new_game(uci_client& client, int32_t timeout_ms) {
  bool output_ended = false;
  if (send(client, "ucinewgame") && send(client, "isready") &&
      wait_for(client, "readyok", timeout_ms, &output_ended)) {
    return true;
  }
  return fail(client, wait_failure(client, uci_failure::no_handshake, output_ended),
              client.path + ": no readyok after ucinewgame");
}

bool uci_search(uci_client& client, const std::string& position_command,
                const std::string& go_command, int32_t deadline_ms, uci_search_result& result,
                const std::function<bool()>& interrupted) {
  // Cleared so that nothing of an earlier search carries over into this result.
  result = uci_search_result{};
  client.failure = uci_failure::none;
  if (!send(client, position_command) || !send(client, go_command)) {
    return fail(client, uci_failure::ended, client.path + ": ended before the search");
  }
  int64_t deadline = now_ms() + deadline_ms;
  std::string line;
  for (;;) {
    const int64_t left = deadline - now_ms();
    if (left <= 0) {
      return fail(client, wait_failure(client, uci_failure::silent, false),
                  client.path + ": no bestmove within " + std::to_string(deadline_ms) + " ms");
    }
    // With an interrupt function, reads last at most 50 ms, so interrupted() is asked about that
    // often. Without one, a read waits for the whole remaining time.
    const int32_t wait = interrupted ? (left < poll_ms ? static_cast<int32_t>(left) : poll_ms)
                                     : static_cast<int32_t>(left);
    const int64_t read_start = now_ms();
    if (!platform::child_read_line(client.child, line, wait)) {
      // An early end of the read is the end of the output, unless a line
      // too long to be an answer was being dropped: then the deadline
      // decides, as for a program that says nothing.
      const bool output_ended = now_ms() - read_start < wait && !client.child.skipping_line;
      if (output_ended || !platform::child_running(client.child)) {
        return fail(client, uci_failure::ended, client.path + ": ended during the search");
      }
      // The interrupt takes effect once. "stop" is sent and the deadline becomes 2000 ms from now,
      // replacing the original one, for the program to name its bestmove.
      if (interrupted && !result.interrupted && interrupted()) {
        result.interrupted = true;
        if (!send(client, "stop")) return fail(client, uci_failure::ended, client.path + ": ended");
        deadline = now_ms() + stop_grace_ms;
      }
      continue;
    }
    uci_line info;
    // Info lines feed result.lines. Any line that is neither info nor bestmove is ignored.
    if (parse_uci_info(line, info)) {
      keep_line(result, info);
      continue;
    }
    const std::string move = parse_uci_bestmove(line);
    if (move.empty()) continue;
    // Lines are sorted by rank before either return, the "bestmove none" failure included.
    sort_lines(result.lines);
    if (move == "none") return fail(client, uci_failure::no_move, client.path + ": " + line);
    result.bestmove = move;
    return true;
  }
}

void uci_stop(uci_client& client) {
  // A negative pid means no program was started, or it was already stopped.
  if (client.child.pid < 0) return;
  if (platform::child_running(client.child)) {
    // The program is asked to quit and given quit_grace_ms before child_stop ends it.
    send(client, "quit");
    platform::child_wait(client.child, quit_grace_ms);
  }
  platform::child_stop(client.child);
}

bool uci_running(uci_client& client) {
  return client.child.pid >= 0 && platform::child_running(client.child);
}

bool parse_uci_info(std::string_view line, uci_line& out) {
  const std::vector<std::string> words = uci_words(line);
  if (words.empty() || words[0] != "info") return false;
  uci_line parsed;
  bool has_score = false;
  // Unknown words are skipped one at a time. For example, "info depth 12 seldepth 15 score cp 34
  // pv e2e4 e7e5" gives depth 12, an exact score of 34 cp and pv [e2e4, e7e5]; "seldepth" and "15"
  // each match nothing.
  for (size_t i = 1; i < words.size(); ++i) {
    const std::string& w = words[i];
    const bool has_next = i + 1 < words.size();
    if (w == "depth" && has_next) {
      if (!parse_int(words[++i], parsed.depth)) return false;
    } else if (w == "multipv" && has_next) {
      if (!parse_int(words[++i], parsed.multipv) || parsed.multipv < 1) return false;
    } else if (w == "score" && i + 2 < words.size()) {
      const std::string& kind = words[++i];
      if (kind != "cp" && kind != "mate") return false;
      parsed.score.mate = kind == "mate";
      if (!parse_int(words[++i], parsed.score.value)) return false;
      has_score = true;
    } else if (w == "lowerbound" || w == "upperbound") {
      // Marks a bound score, which keep_line then drops.
      parsed.bound = true;
    } else if (w == "string") {
      // The rest of the line after "string" is free text, so parsing stops there.
      break;
    } else if (w == "pv") {
      parsed.pv.assign(words.begin() + static_cast<long>(i) + 1, words.end());
      break;
    }
  }
  // Lines without a score are rejected, even ones with a pv, such as "info depth 5 pv e2e4".
  if (!has_score) return false;
  out = parsed;
  return true;
}

const char* uci_failure_text(uci_failure failure) {
  switch (failure) {
    case uci_failure::none:
      return "no failure";
    case uci_failure::missing:
      return "the program was not found";
    case uci_failure::cannot_start:
      return "the program could not be run";
    case uci_failure::no_handshake:
      return "the program did not answer the UCI handshake in time";
    case uci_failure::silent:
      return "the program gave no move in time";
    case uci_failure::ended:
      return "the program ended";
    case uci_failure::no_move:
      return "the program named no move";
  }
  // Reached only for a value outside the named enumerators.
  return "unknown failure";
}

}  // namespace engine
