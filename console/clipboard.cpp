// clipboard: the backend's clipboard, else the in-process one (see
// clipboard.h).
#include "console/clipboard.h"

#include <algorithm>
#include <cstring>

#include "console/screen.h"
#include "platform/clipboard.h"
#include "platform/display.h"

namespace console {

void clipboard_put(const std::string& text) {
  // Cuts at the first zero byte; with none, find gives npos and the whole text is kept.
  const std::string t = text.substr(0, text.find('\0'));
  platform::display_backend* backend = console_backend();
  // The backend is used only while the console exists and its put succeeds; otherwise the
  // in-process clipboard takes the text.
  if (backend && console_created() && backend->clipboard_put(t)) return;
  platform::clipboard_set_text(t);
}

void clipboard_get(char* buffer, size_t capacity) {
  if (capacity == 0 || buffer == nullptr) return;
  std::string text;
  bool has_text = false;
  platform::display_backend* backend = console_backend();
  if (!(backend && console_created() && backend->clipboard_get(text, has_text))) {
    platform::clipboard_get_text(text, has_text);
  }
  if (!has_text) {
    buffer[0] = 0;
    return;
  }
  // n counts the terminating zero: "abc" with capacity 3 gives n = 3, copying "ab" then 0.
  const size_t n = std::min(text.size() + 1, capacity);
  std::memcpy(buffer, text.data(), n - 1);
  buffer[n - 1] = 0;
}

}  // namespace console
