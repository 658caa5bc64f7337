// open_target: opening web addresses, documents and programs (see
// open_target.h).
//
// The choice, for a target t in the current folder d:
//
//   t begins "http://", "https://" or "www."   PROG.HTM t     (empty: xdg-open t,
//                                                              "www." given "http://")
//   extension EXE or COM                       d/t, or t when it begins with "/"
//   PROG.<EXT> configured                      PROG.<EXT> t
//   d/t (or t) an executable regular file      that file, started directly
//   otherwise                                  xdg-open t
//
// A target beginning with "-" comes after "--" for a configured program, and
// as "./t" for xdg-open (which takes no "--"), so it is never an option.
#include "dialogs/open_target.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/child_process.h"
#include "platform/config.h"
#include "platform/text.h"
#include "speech/speaker.h"

namespace dialogs {

namespace {

// The module's state: where failures go.
struct open_state {
  open_failure_log_fn failure_log = nullptr;  // the debug log, when the game set it
};

open_state& os() {
  static open_state s;
  return s;
}

constexpr const char* system_opener = "xdg-open";

bool starts_with(const std::string& text, const char* prefix) {
  return text.rfind(prefix, 0) == 0;
}

// Up to three characters after the first ".", upper-cased.
std::string extension_of(const std::string& target) {
  const size_t dot = target.find('.');
  if (dot == std::string::npos) return "";
  return platform::upper_text(target.substr(dot + 1, 3));
}

// The target as a path: itself when absolute, else in the folder dir.
std::string path_in(const std::string& dir, const std::string& target) {
  if (starts_with(target, "/")) return target;
  if (!dir.empty() && dir.back() == '/') return dir + target;
  return dir + "/" + target;
}

bool is_executable_file(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

// A configured program and its target, the target kept from being an option.
std::vector<std::string> with_program(const std::string& program, const std::string& target) {
  if (starts_with(target, "-")) return {program, "--", target};
  return {program, target};
}

std::vector<std::string> with_system_opener(const std::string& target) {
  if (starts_with(target, "-")) return {system_opener, "./" + target};
  return {system_opener, target};
}

std::string current_folder() {
  char buffer[4096];
  return ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string(".");
}

void log_failure(const std::string& line) {
  if (os().failure_log) os().failure_log(line);
}

}  // namespace

std::vector<std::string> open_target_command(const std::string& target, const std::string& dir) {
  if (target.empty()) return {};
  if (starts_with(target, "http://") || starts_with(target, "https://") ||
      starts_with(target, "www.")) {
    const std::string program = platform::read_family_setting("TALVEK", "PROG.HTM");
    if (!program.empty()) return with_program(program, target);
    return with_system_opener(starts_with(target, "www.") ? "http://" + target : target);
  }
  const std::string ext = extension_of(target);
  if (ext == "EXE" || ext == "COM") return {path_in(dir, target)};
  const std::string program = platform::read_family_setting("TALVEK", "PROG." + ext);
  if (!program.empty()) return with_program(program, target);
  const std::string path = path_in(dir, target);
  if (is_executable_file(path)) return {path};
  return with_system_opener(target);
}

void open_target(const std::string& target) {
  const std::vector<std::string> argv = open_target_command(target, current_folder());
  speech::wait_speech();
  std::string error;
  if (argv.empty()) {
    log_failure("open: nothing to open");
  } else if (!platform::launch_detached(argv, &error)) {
    log_failure("open: " + error);
  }
  speech::wait_speech();
}

void set_open_failure_log(open_failure_log_fn log) {
  os().failure_log = log;
}

}  // namespace dialogs
