// open_target: opening a web address, a document or a program named by a
// word (the line editor's F12). A web address goes to the family's configured
// browser ("PROG.HTM" of section TALVEK) or to xdg-open; a document goes to
// the program configured for its extension ("PROG." + the extension in upper
// case, e.g. "PROG.TXT") or to xdg-open; a program file is started directly.
// Programs are started with an argument vector, never through a shell, and
// run on by themselves: the game neither waits for them nor leaves a zombie.
// A failure is not spoken; it goes to the failure log when one is set.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dialogs {

// Opens the target (Windows-1252 text of at most 255 characters is expected;
// it is used as it is, never interpreted by a shell).
void open_target(const std::string& target);

// The argument vector open_target starts for the target, the current folder
// being dir; empty when there is nothing to start. Exposed for tests.
std::vector<std::string> open_target_command(const std::string& target, const std::string& dir);

// Where failures are written (the game's debug log, which checks itself
// whether it is on); null forgets it.
using open_failure_log_fn = void (*)(std::string_view line);
void set_open_failure_log(open_failure_log_fn log);

}  // namespace dialogs
