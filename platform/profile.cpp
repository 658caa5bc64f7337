// Profile (INI) file reader (see profile.h).
#include "platform/profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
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
}  // namespace

bool profile_find(const std::string& path, const std::string& section, const std::string& key,
                  std::string& value) {
  std::string text;
  const regular_file_result r = read_regular_file(path, profile_max_bytes, text);
  if (r != regular_file_result::ok && r != regular_file_result::too_large) return false;
  return profile_find_in_text(text, section, key, value);
}

bool profile_find_in_text(const std::string& text, const std::string& section,
                          const std::string& key, std::string& value) {
  std::istringstream lines(text_to_w1252(text));
  const std::string want_section = trim(section);
  const std::string want_key = trim(key);
  bool in_section = false;
  bool section_seen = false;
  std::string line;
  while (std::getline(lines, line)) {
    const std::string t = trim(line);
    if (t.empty() || t[0] == ';') continue;
    if (t[0] == '[') {
      // Only the first section of a name is read.
      if (in_section) return false;
      const size_t close = t.find(']');
      const std::string name = trim(t.substr(1, close == std::string::npos ? t.npos : close - 1));
      in_section = !section_seen && same_name(name, want_section);
      if (in_section) section_seen = true;
      continue;
    }
    if (!in_section) continue;
    const size_t eq = t.find('=');
    if (eq == std::string::npos) continue;
    if (!same_name(trim(t.substr(0, eq)), want_key)) continue;
    std::string v = trim(t.substr(eq + 1));
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
      v = v.substr(1, v.size() - 2);
    }
    if (v.size() > profile_value_max) v.resize(profile_value_max);
    value = v;
    return true;
  }
  return false;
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
  const size_t close = t.find(']');
  name = trim(t.substr(1, close == std::string::npos ? t.npos : close - 1));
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
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int e = errno;
    ::unlink(temp.c_str());
    ::close(fd);
    return fail("cannot replace " + path + ": " + std::strerror(e));
  }
  ::close(fd);
  return true;
}

}  // namespace platform
