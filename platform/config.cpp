// Family configuration file location and reader (see config.h).
#include "platform/config.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/profile.h"

namespace platform {

namespace {
// Module state.
struct config_state {
  bool started = false;          // program_start_folder has been taken
  // Set once by config_start, unless config_set_start_folder set it earlier.
  std::string start_folder;      // the current folder at start-up
  std::string data_root_option;  // --data DIR, empty when not given
};
config_state state;

// A regular file that can be opened for reading.
bool is_file(const std::string& path) {
  struct stat st;
  // stat follows links, so a link to a readable regular file counts; access checks read permission
  // for the real user.
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), R_OK) == 0;
}

bool is_dir(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string strip_slash(std::string s) {
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

// TALVEK.INI (or talvek.ini) in folder; empty when neither exists.
std::string ini_in(const std::string& folder) {
  if (folder.empty()) return "";
  for (const char* name : {"TALVEK.INI", "talvek.ini"}) {
    // In the root folder this gives "/TALVEK.INI", not "//TALVEK.INI". When both names exist, the
    // upper-case one is returned.
    std::string p = folder == "/" ? "/" + std::string(name) : folder + "/" + name;
    if (is_file(p)) return p;
  }
  return "";
}

std::string user_ini() {
  return ini_in(user_config_folder());
}
}  // namespace

void config_start() {
  // Later calls keep the first folder, so a change of working directory after the first call does
  // not move it.
  if (state.started) return;
  state.started = true;
  char buf[4096];
  // When getcwd fails (a path longer than the buffer, for one), "." is used instead.
  state.start_folder = getcwd(buf, sizeof buf) ? strip_slash(buf) : ".";
}

void config_set_start_folder(const std::string& folder) {
  // Also marks the state started, so a later config_start cannot overwrite this folder.
  state.started = true;
  state.start_folder = strip_slash(folder);
}

std::string program_start_folder() {
  config_start();
  return state.start_folder;
}

void config_set_data_root(const std::string& dir) {
  state.data_root_option = strip_slash(dir);
}

std::string program_folder() {
  std::error_code ec;
  // Reads the running executable's path through /proc; gives "." when that path cannot be read.
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return ".";
  return strip_slash(exe.parent_path().string());
}

std::string data_root_beside(const std::string& folder) {
  // Example: folder "/opt/x/bin" gives "/opt/x/bin/share/torvelin" when that folder exists, else
  // "/opt/x/share/torvelin". For "/bin", the parent is "/", which gives "/share/torvelin".
  const std::string build = folder + "/share/torvelin";
  if (is_dir(build)) return build;
  const std::string parent = std::filesystem::path(folder).parent_path().string();
  return strip_slash(parent == "/" ? "/share/torvelin" : parent + "/share/torvelin");
}

std::string data_root() {
  if (!state.data_root_option.empty()) return state.data_root_option;
  return data_root_beside(program_folder());
}

std::string user_config_folder() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && *xdg) return strip_slash(xdg) + "/talvek";
  const char* home = std::getenv("HOME");
  // With neither variable set, the path starts at the root: "/.config/talvek".
  return strip_slash(home && *home ? home : "") + "/.config/talvek";
}

std::string user_profile_path() {
  const std::string folder = user_config_folder();
  struct stat st;
  // The lower-case name is picked only when TALVEK.INI is missing and talvek.ini exists; otherwise
  // the upper-case path is returned, even when neither file exists.
  if (stat((folder + "/TALVEK.INI").c_str(), &st) != 0 &&
      stat((folder + "/talvek.ini").c_str(), &st) == 0)
    return folder + "/talvek.ini";
  return folder + "/TALVEK.INI";
}

std::string unreadable_family_file() {
  config_start();
  // Searches in the same order as family_config_path. A folder holding a readable file ends the
  // search with "". Otherwise the first name present in a folder (lstat, so even a dangling link)
  // is reported as unreadable.
  for (const std::string& folder : {user_config_folder(), state.start_folder, data_root()}) {
    if (!ini_in(folder).empty()) return "";
    for (const char* name : {"TALVEK.INI", "talvek.ini"}) {
      const std::string p = folder == "/" ? "/" + std::string(name) : folder + "/" + name;
      struct stat st;
      if (lstat(p.c_str(), &st) == 0) return p;
    }
  }
  return "";
}

std::string family_config_path() {
  config_start();
  // The user folder comes first, then the start folder, then the data root; the first readable
  // file wins.
  std::string p = user_ini();
  if (p.empty()) p = ini_in(state.start_folder);
  if (p.empty()) p = ini_in(data_root());
  return p;
}

// The file a key is read from: the family file of the location rule, or,
// when that file lacks the key, the data root's shipped file, so that a
// user's file holding only a few sections leaves the others at the shipped
// values (the program still speaks). Empty when there is no file at all.
std::string shipped_family_path() {
  return ini_in(data_root());
}

std::string file_with_key(const std::string& section, const std::string& key) {
  const std::string path = family_config_path();
  std::string value;
  // With no family file this returns empty; a family file that holds the key returns itself.
  if (path.empty() || profile_find(path, section, key, value)) return path;
  const std::string shipped = shipped_family_path();
  // The shipped file is used only when it differs from the family file and holds the key.
  // Otherwise the family file is returned, and the read gets its default there.
  if (!shipped.empty() && shipped != path && profile_find(shipped, section, key, value)) {
    return shipped;
  }
  return path;
}

bool find_family_setting(const std::string& section, const std::string& key, std::string& value) {
  const std::string name = section.empty() ? "TALVEK" : section;
  const std::string path = file_with_key(name, key);
  if (path.empty()) return false;
  return profile_find(path, name, key, value);
}

std::string expand_family_marker(const std::string& value, const std::string& folder) {
  std::string out;
  size_t i = 0;
  // A leading '@' is replaced by folder even without a slash, so "@x" becomes folder plus "x";
  // anywhere else, only "@/" expands. Example: with folder "/g", "@/s;x@/y" becomes "/g/s;x/g/y".
  if (!value.empty() && value[0] == '@') {
    out = folder;
    i = 1;
  }
  for (; i < value.size(); ++i) {
    if (value[i] == '@' && i + 1 < value.size() && value[i + 1] == '/') {
      out += folder;
    } else {
      out += value[i];
    }
  }
  return out;
}

std::string read_family_setting(const std::string& section, const std::string& key) {
  const std::string name = section.empty() ? "TALVEK" : section;
  const std::string path = file_with_key(name, key);
  if (path.empty()) return "";
  const std::string value = profile_read(path, name, key);
  // A value without '@' skips the PGMTALVEK lookup.
  if (value.find('@') == std::string::npos) return value;
  std::string folder = profile_read(path, "TALVEK", "PGMTALVEK");
  // When PGMTALVEK is missing or itself starts with '@', the start folder is used instead, so a
  // marker never expands into another marker.
  if (folder.empty() || folder[0] == '@') folder = program_start_folder();
  return expand_family_marker(value, folder);
}

std::string read_user_setting(const std::string& section, const std::string& key,
                              const std::string& fallback) {
  // Reads only the user's file, with no fallback to the start folder or the shipped file; fallback
  // is returned when the user has no file.
  const std::string path = user_ini();
  if (path.empty()) return fallback;
  return profile_read(path, section, key, fallback);
}

}  // namespace platform
