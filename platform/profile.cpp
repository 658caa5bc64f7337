// Profile (INI) file reader (see profile.h).
#include "platform/profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "platform/regular_file.h"
#include "platform/temporary_files.h"
#include "platform/text.h"

namespace platform {

namespace {
const char* const blanks = " \t\r\n";

std::string trim(const std::string& s) {
  const size_t a = s.find_first_not_of(blanks);
  if (a == std::string::npos) return "";
  const size_t b = s.find_last_not_of(blanks);
  return s.substr(a, b - a + 1);
}

bool same_name(const std::string& a, const std::string& b) {
  return upper_text(a) == upper_text(b);
}

// The keys of the first section of one name: upper-case key -> value (the
// first line of a key wins).
using profile_keys = std::unordered_map<std::string, std::string>;
// The sections of a file: upper-case name -> the keys of its first section.
using profile_sections = std::unordered_map<std::string, profile_keys>;

// What stat tells of a file: when any of it differs, the file has changed.
struct file_stamp {
  dev_t device = 0;          // the file system
  ino_t inode = 0;           // the file (a file renamed over it is another)
  off_t size = 0;            // its length
  struct timespec modified;  // its last change of content
  struct timespec changed;   // its last change of content or of its entry
};

// One file's parsed copy.
struct cached_file {
  file_stamp stamp;           // the file as it was when read
  profile_sections sections;  // what it held
};

// Module state: the parsed copies, by path as the callers name the files.
struct profile_state {
  std::mutex lock;                                     // the readers' threads
  std::unordered_map<std::string, cached_file> files;  // the files read and kept
  long files_read = 0;                                 // reads from the disk so far
};

profile_state& state() {
  static profile_state s;
  return s;
}

// A file changed less than this long before it was read may change again
// within the same tick of the file system's clock, unseen by stat: its copy
// is not kept.
constexpr long long settled_ns = 1'000'000'000;

long long nanoseconds(const struct timespec& t) {
  return static_cast<long long>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

bool same_stamp(const file_stamp& a, const file_stamp& b) {
  return a.device == b.device && a.inode == b.inode && a.size == b.size &&
         nanoseconds(a.modified) == nanoseconds(b.modified) &&
         nanoseconds(a.changed) == nanoseconds(b.changed);
}

// The name inside a "[name]" line (t trimmed, starting with "[").
std::string section_name(const std::string& t) {
  const size_t close = t.find(']');
  return trim(t.substr(1, close == std::string::npos ? t.npos : close - 1));
}

// Every value of the text, with the profile rules: only the first section of
// a name and the first line of a key count; comments and lines without "="
// are passed over; a value is trimmed, loses one pair of surrounding quotes
// and is cut to profile_value_max.
profile_sections parse_profile(const std::string& text) {
  profile_sections sections;
  std::istringstream lines(text_to_w1252(text));
  profile_keys* current = nullptr;
  std::string line;
  while (std::getline(lines, line)) {
    const std::string t = trim(line);
    if (t.empty() || t[0] == ';') continue;
    if (t[0] == '[') {
      const std::string name = upper_text(section_name(t));
      current = sections.count(name) ? nullptr : &sections[name];
      continue;
    }
    if (!current) continue;
    const size_t eq = t.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = upper_text(trim(t.substr(0, eq)));
    if (current->count(key)) continue;
    std::string v = trim(t.substr(eq + 1));
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
      v = v.substr(1, v.size() - 2);
    }
    if (v.size() > profile_value_max) v.resize(profile_value_max);
    current->emplace(key, std::move(v));
  }
  return sections;
}

bool find_in_sections(const profile_sections& sections, const std::string& section,
                      const std::string& key, std::string& value) {
  const auto s = sections.find(upper_text(trim(section)));
  if (s == sections.end()) return false;
  const auto k = s->second.find(upper_text(trim(key)));
  if (k == s->second.end()) return false;
  value = k->second;
  return true;
}

}  // namespace

bool profile_find(const std::string& path, const std::string& section, const std::string& key,
                  std::string& value) {
  struct stat info;
  profile_state& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  // Only a plain file is read: a pipe or a device reads as a missing file.
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    s.files.erase(path);
    return false;
  }
  const file_stamp stamp{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
  const auto kept = s.files.find(path);
  if (kept != s.files.end() && same_stamp(kept->second.stamp, stamp)) {
    return find_in_sections(kept->second.sections, section, key, value);
  }
  s.files.erase(path);
  std::string text;
  struct timespec read_at;
  ::clock_gettime(CLOCK_REALTIME, &read_at);
  const regular_file_result r = read_regular_file(path, profile_max_bytes, text);
  if (r != regular_file_result::ok && r != regular_file_result::too_large) return false;
  ++s.files_read;
  profile_sections sections = parse_profile(text);
  const bool found = find_in_sections(sections, section, key, value);
  if (nanoseconds(read_at) - nanoseconds(stamp.modified) >= settled_ns) {
    s.files[path] = cached_file{stamp, std::move(sections)};
  }
  return found;
}

bool profile_find_in_text(const std::string& text, const std::string& section,
                          const std::string& key, std::string& value) {
  return find_in_sections(parse_profile(text), section, key, value);
}

long profile_files_read() {
  profile_state& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  return s.files_read;
}

std::string profile_read(const std::string& path, const std::string& section,
                         const std::string& key, const std::string& fallback) {
  std::string value;
  if (profile_find(path, section, key, value)) return value;
  return fallback;
}

namespace {

// The name of a "[section]" line, or false for other lines.
bool section_line(const std::string& line, std::string& name) {
  const std::string t = trim(line);
  if (t.empty() || t[0] != '[') return false;
  name = section_name(t);
  return true;
}

// The key of a "key = value" line, or false for other lines.
bool key_line(const std::string& line, std::string& key) {
  const std::string t = trim(line);
  if (t.empty() || t[0] == ';' || t[0] == '[') return false;
  const size_t eq = t.find('=');
  if (eq == std::string::npos) return false;
  key = trim(t.substr(0, eq));
  return true;
}

bool write_all(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool profile_write(const std::string& path, const std::string& section, const std::string& key,
                   const std::string& value, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) fs::create_directories(parent, ec);
  std::string old;
  // A missing file is started afresh; a pipe, a device or a file too large
  // for a profile is never written over.
  const regular_file_result read = read_regular_file(path, profile_max_bytes, old);
  if (read == regular_file_result::not_regular || read == regular_file_result::too_large) {
    return fail(path + " " + regular_file_problem(read));
  }
  if (read != regular_file_result::ok) old.clear();
  const bool utf8 = old != text_to_w1252(old);
  const std::string eol = old.find("\r\n") != std::string::npos || old.empty() ? "\r\n" : "\n";
  std::vector<std::string> lines;
  for (size_t at = 0; at < old.size();) {
    const size_t nl = old.find('\n', at);
    const size_t end = nl == std::string::npos ? old.size() : nl + 1;
    lines.push_back(old.substr(at, end - at));
    at = end;
  }
  if (!lines.empty() && lines.back().back() != '\n') lines.back() += eol;
  const std::string entry = trim(key) + "=" + (utf8 ? w1252_to_utf8(value) : value) + eol;
  // The first section of the name: where it starts, its last key line, its end.
  long first = -1, last_key = -1, end = static_cast<long>(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string name;
    if (section_line(lines[i], name)) {
      if (first >= 0) {
        end = static_cast<long>(i);
        break;
      }
      if (same_name(name, trim(section))) first = static_cast<long>(i);
      continue;
    }
    std::string k;
    if (first >= 0 && key_line(lines[i], k)) {
      if (same_name(k, trim(key))) {
        lines[i] = entry;
        first = -2;
        break;
      }
      last_key = static_cast<long>(i);
    }
  }
  if (first == -1) {
    if (!lines.empty() && trim(lines.back()) != "") lines.push_back(eol);
    lines.push_back("[" + trim(section) + "]" + eol);
    lines.push_back(entry);
  } else if (first >= 0) {
    const long at = last_key >= 0 ? last_key + 1 : first + 1;
    lines.insert(lines.begin() + (at <= end ? at : end), entry);
  }
  std::string bytes;
  for (const std::string& l : lines) bytes += l;
  std::string temp;
  const int fd = create_temporary_for(path, temp);
  if (fd < 0) return fail("cannot create a file beside " + path + ": " + std::strerror(errno));
  // The temporary file stays open (and locked) until it is renamed.
  const bool written = write_all(fd, bytes) && ::fsync(fd) == 0;
  const int saved_errno = errno;
  if (!written) {
    ::unlink(temp.c_str());
    ::close(fd);
    return fail("cannot write " + temp + ": " + std::strerror(saved_errno));
  }
  struct stat old_info;
  ::fchmod(fd, ::stat(path.c_str(), &old_info) == 0 ? (old_info.st_mode & 07777) : 0644);
  const bool replaced = ::rename(temp.c_str(), path.c_str()) == 0;
  const int rename_errno = errno;
  {
    profile_state& s = state();
    std::lock_guard<std::mutex> hold(s.lock);
    s.files.erase(path);
  }
  if (!replaced) {
    ::unlink(temp.c_str());
    ::close(fd);
    return fail("cannot replace " + path + ": " + std::strerror(rename_errno));
  }
  ::close(fd);
  return true;
}

}  // namespace platform
