// token_store: the lichess token file (see token_store.h).
#include "online/token_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "platform/config.h"
#include "platform/regular_file.h"

namespace online {

namespace {

constexpr size_t max_token_length = 200;

}  // namespace

std::string token_path() {
  return platform::user_config_folder() + "/lichess-token";
}

std::string clean_token(std::string_view text) {
  size_t a = 0;
  size_t b = text.size();
  while (a < b && static_cast<unsigned char>(text[a]) <= ' ') ++a;
  while (b > a && static_cast<unsigned char>(text[b - 1]) <= ' ') --b;
  const std::string_view token = text.substr(a, b - a);
  if (token.empty() || token.size() > max_token_length) return {};
  // Inside the token, a blank, a control character or any byte from 127 up (non-ASCII) rejects it
  // whole.
  for (char c : token) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u <= ' ' || u >= 127) return {};
  }
  return std::string(token);
}

bool save_token(std::string_view token, std::string& why) {
  const std::string clean = clean_token(token);
  if (clean.empty()) {
    why = "O token est\xE1 vazio ou tem caracteres inv\xE1lidos.";
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(platform::user_config_folder(), ec);
  const std::string path = token_path();
  // The token is written to a temporary file and renamed over the path, so the file at the path is
  // the old one or the whole new one.
  const std::string temporary = path + ".novo";
  ::unlink(temporary.c_str());
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  // fchmod sets mode 0600 exactly, whatever the umask did to the mode given to open.
  std::FILE* file = fd >= 0 && ::fchmod(fd, 0600) == 0 ? ::fdopen(fd, "w") : nullptr;
  // When fchmod or fdopen fails, the descriptor is closed here, since no FILE owns it.
  if (file == nullptr && fd >= 0) ::close(fd);
  const bool written = file != nullptr && std::fputs((clean + "\n").c_str(), file) >= 0;
  const bool closed = file != nullptr && std::fclose(file) == 0;
  if (!written || !closed || ::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    why = "N\xE3o consegui gravar o token em " + path + ".";
    return false;
  }
  return true;
}

std::string load_token() {
  std::string why;
  // The reason is dropped: a missing or bad file just gives an empty token.
  return read_token_file(token_path(), why);
}

void forget_token() {
  ::unlink(token_path().c_str());
}

std::string read_token_file(const std::string& path, std::string& why) {
  std::string text;
  // At most 4096 bytes are read; any result but ok gives an empty token with a reason.
  if (platform::read_regular_file(path, 4096, text) != platform::regular_file_result::ok) {
    why = "N\xE3o consegui ler o arquivo do token: " + path + ".";
    return {};
  }
  const std::string token = clean_token(text);
  if (token.empty()) why = "O arquivo " + path + " n\xE3o tem um token v\xE1lido.";
  return token;
}

}  // namespace online
