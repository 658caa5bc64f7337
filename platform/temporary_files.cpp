// Temporary files of this program's writes (see temporary_files.h).
#include "platform/temporary_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace platform {

namespace {

// What the temporary name puts between the target's name and the six
// characters mkstemp fills in.
constexpr const char* temporary_mark = ".torvelin-";
constexpr size_t random_length = 6;

// True when the last random_length characters of name, after prefix, are
// ASCII letters or digits (whatever the locale), and nothing else follows.
bool ends_in_random_part(const std::string& name, size_t prefix_length) {
  if (name.size() != prefix_length + random_length) return false;
  for (size_t i = prefix_length; i < name.size(); ++i) {
    const char c = name[i];
    const bool ascii_letter_or_digit =
        (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!ascii_letter_or_digit) return false;
  }
  return true;
}

// True when name is ".TARGET.XXXXXX", the older temporary name of target.
bool is_older_temporary_of(const std::string& name, const std::string& target) {
  if (target.empty()) return false;
  const std::string prefix = "." + target + ".";
  return name.compare(0, prefix.size(), prefix) == 0 && ends_in_random_part(name, prefix.size());
}

}  // namespace

int create_temporary_for(const std::string& path, std::string& temp_path) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty()) return -1;
  std::string pattern = folder + "." + name + temporary_mark + std::string(random_length, 'X');
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  const int fd = ::mkostemp(buffer.data(), O_CLOEXEC);
  if (fd < 0) return -1;
  // Held until the file is closed: the mark of a write in progress.
  ::flock(fd, LOCK_EX);
  temp_path = buffer.data();
  return fd;
}

bool is_temporary_name(const std::string& name) {
  const std::string mark = temporary_mark;
  if (name.size() < 1 + 1 + mark.size() + random_length || name[0] != '.') return false;
  const size_t at = name.size() - random_length - mark.size();
  return name.compare(at, mark.size(), mark) == 0 && ends_in_random_part(name, at + mark.size());
}

void remove_stale_temporaries(const std::string& folder, const std::string& target) {
  const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  DIR* listing = ::fdopendir(dir);
  if (listing == nullptr) {
    ::close(dir);
    return;
  }
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (!is_temporary_name(name) && !is_older_temporary_of(name, target)) continue;
    const int fd = ::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      stale.push_back(name);
    }
    ::close(fd);
  }
  for (const std::string& name : stale) ::unlinkat(dir, name.c_str(), 0);
  ::closedir(listing);
}

}  // namespace platform
