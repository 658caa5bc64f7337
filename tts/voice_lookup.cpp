// voice_lookup: MBROLA voice databases found in the file system (see voice_lookup.h).
#include "tts/voice_lookup.h"

#include <sys/stat.h>

#include "platform/text.h"

namespace tts {

namespace {

// The lookup's state: the folder that holds the voice databases.
struct lookup_state {
  std::string folder = "/usr/share/mbrola";  // where the databases are installed
};

lookup_state& st() {
  static lookup_state s;
  return s;
}

bool is_file(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool same_text_ignoring_case(const std::string& a, const std::string& b) {
  return platform::lower_text(a) == platform::lower_text(b);
}

}  // namespace

bool read_registry_string(const std::string& path, std::string& value) {
  const size_t last = path.rfind('\\');
  if (last == std::string::npos) return false;
  if (last + 1 != path.size()) return false;  // only the default value is known
  const std::string key = path.substr(0, last);
  const std::string prefix = "SOFTWARE\\TCTS\\Mbrola\\databases\\";
  if (key.size() <= prefix.size() || !same_text_ignoring_case(key.substr(0, prefix.size()), prefix))
    return false;
  std::string name = key.substr(prefix.size());
  for (char& c : name) {
    if (c == '\\' || c == '/' || c == '.') return false;
    c = platform::lower_char(c);
  }
  const std::string& root = st().folder;
  for (const std::string& candidate :
       {root + "/" + name + "/" + name, root + "/" + name, root + "/voices/" + name}) {
    if (is_file(candidate)) {
      value = candidate;
      return true;
    }
  }
  return false;
}

void set_voice_folder(const std::string& folder) {
  st().folder = folder.empty() ? "/usr/share/mbrola" : folder;
}

}  // namespace tts
