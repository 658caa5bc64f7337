// text_streams: the standard streams bound to the console (see
// text_streams.h).
#include "console/text_streams.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <streambuf>

#include "console/console_state.h"
#include "platform/audio.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/config.h"
#include "platform/keyscript.h"
#include "platform/msgbox.h"
#include "platform/profile.h"

namespace console {

using namespace detail;

namespace {

// --- standard streams ------------------------------------------------------

// Output stream buffer: 128 bytes, emptied into the console at every write.
class console_out_buf : public std::streambuf {
 public:
  console_out_buf() { setp(buffer, buffer + sizeof buffer); }

 protected:
  int overflow(int ch) override {
    flush_out();
    if (ch != traits_type::eof()) {
      *pptr() = static_cast<char>(ch);
      pbump(1);
    }
    return ch == traits_type::eof() ? 0 : ch;
  }
  int sync() override {
    flush_out();
    key_available();
    return 0;
  }

 private:
  void flush_out() {
    const std::ptrdiff_t n = pptr() - pbase();
    if (n > 0) console_write(pbase(), static_cast<size_t>(n));
    setp(buffer, buffer + sizeof buffer);
  }
  char buffer[128];  // collected output
};

// Input stream buffer: refilled a line at a time by console_read_line; the
// line end 13 10 reaches the reader as "\n".
class console_in_buf : public std::streambuf {
 protected:
  int underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    uint16_t n = console_read_line(buffer, sizeof buffer);
    if (n >= 2 && buffer[n - 2] == 13) {
      buffer[n - 2] = '\n';
      --n;
    }
    setg(buffer, buffer, buffer + n);
    return n ? traits_type::to_int_type(*gptr()) : traits_type::eof();
  }

 private:
  char buffer[128];  // the line read
};

// The console's own output stream: each output operation flushes.
struct console_ostream : std::ostream {
  explicit console_ostream(std::streambuf* buf) : std::ostream(buf) { setf(std::ios::unitbuf); }
};

console_out_buf out_buf;
console_in_buf in_buf;
console_ostream out_stream(&out_buf);
std::istream in_stream(&in_buf);

}  // namespace

// ---------------------------------------------------------------------------
// Standard streams.

void console_bind_standard_streams() {
  if (!state.saved_cout) state.saved_cout = std::cout.rdbuf();
  if (!state.saved_cin) state.saved_cin = std::cin.rdbuf();
  std::cout.rdbuf(&out_buf);
  std::cout.setf(std::ios::unitbuf);
  std::cin.rdbuf(&in_buf);
}

std::ostream& console_output_stream() {
  return out_stream;
}
std::istream& console_input_stream() {
  return in_stream;
}

}  // namespace console
