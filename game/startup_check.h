// startup_check: what the game needs before it can speak (the data root, a
// readable TALVEK.INI, the built-in voice), checked before the console
// opens, and the clear failure when one is missing: one line on standard
// error and exit code 2; with a window or a terminal the same text is also
// shown and spoken by whatever voice can speak.
#pragma once

#include <string>

#include "platform/cmdline.h"

namespace game {

// The first thing missing, in one line of Portuguese (Windows-1252); empty
// when the game can start. The console options must be applied first.
std::string startup_problem();

// Reports the problem and ends the program with exit code 2: the line on
// standard error (UTF-8); then, unless the run is headless, the console
// opens, shows it, speaks it (the built-in voice when it can start, else the
// espeak-ng program) and waits for a key.
[[noreturn]] void stop_at_startup(const std::string& problem,
                                  const platform::console_options& options);

}  // namespace game
