// torvelin-tool keys: a keyboard tester on the console. Every byte the
// console queues is written in decimal, a special key's 0 and code on one
// line, so a user can check what each key sends. Esc twice ends it.
#include <cstdio>
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/screen.h"
#include "console/text_streams.h"
#include "tools/tool_registry.h"

namespace {

int run_keys(const std::vector<std::string>& args) {
  platform::console_options options;
  std::string error;
  if (platform::parse_console_options(args, false, false, options, error) != 0) {
    std::fprintf(stderr, "torvelin-tool keys: %s\n", error.c_str());
    return 2;
  }
  if (const int status = console::console_start(options); status != 0) return status;
  console::set_window_caption("torvelin-tool keys");
  console::ensure_console();
  bool last_was_esc = false;
  bool in_special = false;
  for (;;) {
    const uint8_t b = console::wait_key();
    console::console_output(std::to_string(b));
    if (b == 0 && !in_special) {
      in_special = true;
      console::console_output(" ");
      continue;
    }
    in_special = false;
    console::console_output("\r\n");
    if (b == console::key::esc && last_was_esc) console::close_console_and_exit();
    last_was_esc = b == console::key::esc;
  }
}

TOOL_COMMAND("keys", "keys [console options]  (shows the code of every key; Esc twice ends)",
             run_keys);

}  // namespace
