// In-process clipboard (see clipboard.h).
#include "platform/clipboard.h"

namespace platform {

namespace {
// Module state.
struct clipboard_state {
  bool has_text = false;  // text has been put
  std::string text;       // the text, Windows-1252
};
clipboard_state state;
}  // namespace

void clipboard_set_text(const std::string& text) {
  state.text = text;
  state.has_text = true;
}

void clipboard_get_text(std::string& text, bool& has_text) {
  has_text = state.has_text;
  text = state.has_text ? state.text : std::string();
}

void clipboard_clear() {
  state.text.clear();
  state.has_text = false;
}

}  // namespace platform
