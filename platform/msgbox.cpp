// Modal message box dispatch (see msgbox.h).
#include "platform/msgbox.h"

#include <cstdio>

#include "platform/text.h"

namespace platform {

namespace {
// Module state: the installed way of showing a message box.
msgbox_handler installed = nullptr;
}  // namespace

void msgbox_set_handler(msgbox_handler handler) {
  installed = handler;
}

void show_message_box(const std::string& caption, const std::string& text) {
  if (installed) {
    installed(caption, text);
    return;
  }
  std::fprintf(stderr, "%s: %s\n", w1252_to_utf8(caption).c_str(), w1252_to_utf8(text).c_str());
}

}  // namespace platform
