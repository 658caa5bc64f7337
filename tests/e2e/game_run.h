// Runs build/torvelin headless in a scratch folder of its own with a key
// script, and reads back what it showed (screen dumps), said (speech log)
// and wrote (files of the folder).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/in_order.h"

namespace game_e2e {

namespace fs = std::filesystem;

// The configuration every run gets in its start folder: the built-in voice,
// with its database for every speed step.
inline const char* const talvek_ini =
    "[TRADUTOR]\r\nSAPI=N\r\n"
    "[SINTETIZADOR]\r\nDIFONES1=difbr\r\nDIFONES2=difbr\r\nDIFONES3=difbr\r\n"
    "DIFONES4=difbr\r\nDIFONES5=difbr\r\n";

// The game's flow of the runs that do not test it: the computer paused (an
// empty COMPUTADOR is this file's own, so the shipped side is not taken) and
// one game per run. The strict confirmations come from the shipped file.
inline const char* const paused_one_game = "[XADREZ]\r\nCOMPUTADOR=\r\nNOVAPARTIDA=N\r\n";

inline std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void write_file(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// What one run left behind.
struct run_result {
  int exit_code = -1;                // the program's exit code
  std::vector<std::string> screens;  // each dump: 25 lines joined by "\n"
  std::string speech;                // the speech log
  std::string error;                 // standard error
  std::string last_screen() const { return screens.empty() ? "" : screens.back(); }
};

// A scratch folder (removed at the end) in which the game is run.
class game_folder {
 public:
  game_folder() {
    std::string tmpl = (fs::temp_directory_path() / "torvelin-e2e-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (::mkdtemp(buf.data()) != nullptr) dir_ = buf.data();
    write_file(dir_ / "TALVEK.INI", std::string(talvek_ini) + paused_one_game);
  }
  ~game_folder() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  game_folder(const game_folder&) = delete;
  game_folder& operator=(const game_folder&) = delete;

  const fs::path& dir() const { return dir_; }
  fs::path path(const std::string& name) const { return dir_ / name; }

  // Uses a data root of the run's own: the build's data root with the
  // opening book replaced by these lines.
  void use_book(const std::string& lines) { make_data(true, lines); }

  // Uses a data root of the run's own without an opening book.
  void use_no_book() { make_data(false, ""); }

  void make_data(bool with_book, const std::string& lines) {
    const fs::path real = fs::path(TORVELIN_BINARY_DIR) / "share" / "torvelin";
    data_ = dir_ / "data";
    fs::create_directories(data_);
    for (const auto& entry : fs::directory_iterator(real)) {
      if (entry.path().filename() == "book.txt") continue;
      fs::create_symlink(entry.path(), data_ / entry.path().filename());
    }
    if (with_book) write_file(data_ / "book.txt", lines);
  }

  // Runs the game with the key script and options (quoted for the shell by
  // the caller); the dumps and the speech log are those of this run only.
  // Shell commands in before run first in the same shell (limits such as
  // "ulimit -f 30; ").
  run_result run(const std::string& keys, const std::string& options = "--no-sound",
                 const std::string& before = "") const {
    write_file(dir_ / "keys.txt", keys);
    fs::remove(dir_ / "dump.txt");
    fs::remove(dir_ / "speech.txt");
    const fs::path data =
        data_.empty() ? fs::path(TORVELIN_BINARY_DIR) / "share" / "torvelin" : data_;
    const std::string cmd = "cd '" + dir_.string() + "' && " + before + "XDG_CONFIG_HOME='" +
                            (dir_ / "cfg").string() + "' '" + TORVELIN_BINARY_DIR +
                            "/torvelin' --headless --keys keys.txt --screen-dump dump.txt "
                            "--speech-log speech.txt " +
                            options + " --data '" + data.string() + "' >stdout.txt 2>stderr.txt";
    run_result r;
    const int status = std::system(cmd.c_str());
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream dump(read_file(dir_ / "dump.txt"));
    std::string line;
    std::string screen;
    while (std::getline(dump, line)) {
      if (line == "--") {
        r.screens.push_back(screen);
        screen.clear();
      } else {
        screen += line + "\n";
      }
    }
    r.speech = read_file(dir_ / "speech.txt");
    r.error = read_file(dir_ / "stderr.txt");
    return r;
  }

 private:
  fs::path dir_;
  fs::path data_;
};

// The dialogue of a screen: columns 1-40 of each line (UTF-8 characters
// counted, trailing blanks removed), so that text running over several rows
// can be matched without the board drawn beside it.
inline std::string dialogue(const std::string& screen) {
  std::istringstream in(screen);
  std::string out;
  for (std::string line; std::getline(in, line);) {
    size_t bytes = 0;
    for (int chars = 0; bytes < line.size() && chars < 40; ++chars) {
      ++bytes;
      while (bytes < line.size() && (static_cast<unsigned char>(line[bytes]) & 0xC0) == 0x80)
        ++bytes;
    }
    std::string part = line.substr(0, bytes);
    while (!part.empty() && part.back() == ' ') part.pop_back();
    out += part + "\n";
  }
  return out;
}

// The keys that type each line of the list, each ended with Enter.
inline std::string typed_lines(const std::vector<std::string>& list) {
  std::string keys;
  for (const std::string& line : list) keys += line + "<Enter>";
  return keys;
}

// The end of a game left with Esc: confirmed, no study file.
inline const char* const quit_keys = "<Esc>sn";

// How many times the piece occurs in the text.
inline int occurrences(const std::string& text, const std::string& piece) {
  int n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

// The cells of a rank line of the board (rank 8 ... 1) in a screen, e.g.
// " t  c  b  d  r  b  c  t": the last 23 bytes of the line (the dump drops
// the blank that ends the last cell; the dialogue before it may hold UTF-8).
inline std::string rank_cells(const std::string& screen, int rank) {
  std::istringstream in(screen);
  std::string line;
  for (int row = 1; std::getline(in, line); ++row) {
    if (row == 3 + (8 - rank)) return line.size() >= 23 ? line.substr(line.size() - 23) : "";
  }
  return "";
}

}  // namespace game_e2e
