// The modal message box with one OK button. The console installs the way it
// is shown (the window backend's dialog, else a console message confirmed
// with Enter); before that, the message goes to the standard error stream.
#pragma once

#include <string>

namespace platform {

// The way a message box is shown; texts are Windows-1252.
using msgbox_handler = void (*)(const std::string& caption, const std::string& text);

// Installs the handler (null: back to the standard error stream).
void msgbox_set_handler(msgbox_handler handler);

// Shows the message and returns when the user has confirmed it.
void show_message_box(const std::string& caption, const std::string& text);

}  // namespace platform
