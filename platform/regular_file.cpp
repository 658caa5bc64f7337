// Reading a whole regular file of bounded size (see regular_file.h).
#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace platform {

// Opens and checks one descriptor, so the file found to be regular is the one read. It grows the
// buffer as data arrives and reads up to limit + 1 bytes, so a longer file can be told apart.
regular_file_result read_regular_file(const std::string& path, size_t limit, std::string& text) {
  text.clear();
  // With O_NONBLOCK, opening a pipe that has no writer returns at once instead of waiting, and
  // O_NOCTTY keeps a terminal from becoming the controlling one.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return regular_file_result::cannot_open;
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return regular_file_result::cannot_open;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return regular_file_result::not_regular;
  }
  // One byte past the limit tells a file that is too long. The buffer grows
  // with what is read (from the size the file claims), not to the limit.
  const size_t want = limit + 1;
  size_t got = 0;
  // The first size is the claimed size plus 4096. For example, a file that claims 1000 bytes, read
  // with limit 1 << 20, starts with 5096 bytes, and a file that claims 0 still starts with 4096.
  text.resize(std::min(want, static_cast<size_t>(std::max<off_t>(st.st_size, 0)) + 4096));
  for (;;) {
    if (got == text.size()) {
      if (got == want) break;
      // Grows by the bytes held so far, at least 65536, never past limit + 1. For example, 5096
      // full becomes 70632.
      text.resize(std::min(want, got + std::max<size_t>(got, 65536)));
    }
    const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      text.clear();
      return regular_file_result::cannot_open;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  // More than limit bytes means limit + 1 were read: the text keeps its first limit bytes.
  if (got > limit) {
    text.resize(limit);
    return regular_file_result::too_large;
  }
  text.resize(got);
  return regular_file_result::ok;
}

std::FILE* open_regular_file(const std::string& path, size_t limit, regular_file_result* result) {
  regular_file_result outcome = regular_file_result::cannot_open;
  std::FILE* stream = nullptr;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  struct stat st;
  if (fd >= 0 && ::fstat(fd, &st) == 0) {
    if (!S_ISREG(st.st_mode)) {
      outcome = regular_file_result::not_regular;
    } else if (static_cast<unsigned long long>(st.st_size) > limit) {
      outcome = regular_file_result::too_large;
    } else {
      // A regular file never blocks; the flag goes, as a stream expects.
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      stream = ::fdopen(fd, "rb");
      if (stream != nullptr) outcome = regular_file_result::ok;
    }
  }
  // Closes the descriptor on every refusal; once fdopen succeeds, fclose on the stream closes it.
  if (stream == nullptr && fd >= 0) ::close(fd);
  if (result != nullptr) *result = outcome;
  return stream;
}

bool is_readable_regular_file(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st;
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  ::close(fd);
  return regular;
}

const char* regular_file_problem(regular_file_result result) {
  switch (result) {
    case regular_file_result::ok:
      return "";
    case regular_file_result::cannot_open:
      return "cannot be read";
    case regular_file_result::not_regular:
      return "is not a plain file";
    case regular_file_result::too_large:
      return "is too large";
  }
  return "";
}

}  // namespace platform
