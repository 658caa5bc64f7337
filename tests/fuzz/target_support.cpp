// Shared helpers of the fuzz targets (see target_support.h).
#include "tests/fuzz/target_support.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "console/screen.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/cmdline.h"
#include "platform/config.h"
#include "platform/display.h"
#include "tests/support/headless_console.h"
#include "tts/exceptions.h"
#include "tts/normalise.h"
#include "tts/prosody.h"
#include "tts/rules_file.h"
#include "tts/transcribe.h"

namespace fuzz {

namespace {

// The scratch folder's state.
struct scratch_state {
  std::string folder;  // "/tmp/torvelin-fuzz-PID/", made on first use
};

// A function-local static, so the state exists on first use even when a target calls in during
// static registration.
scratch_state& scratch() {
  static scratch_state s;
  return s;
}

void remove_scratch() {
  // The error_code form keeps a failed removal from throwing inside the atexit handler, where an
  // exception would end the process.
  std::error_code ec;
  std::filesystem::remove_all(scratch().folder, ec);
}

}  // namespace

std::string text_of(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

const std::string& scratch_folder() {
  scratch_state& s = scratch();
  // An empty folder means none made yet; the first call names it after the process id, so parallel
  // fuzz processes do not share files, and registers its removal once.
  if (s.folder.empty()) {
    s.folder =
        (std::filesystem::temp_directory_path() / ("torvelin-fuzz-" + std::to_string(::getpid())))
            .string() +
        "/";
    std::filesystem::create_directories(s.folder);
    std::atexit(remove_scratch);
  }
  return s.folder;
}

std::string scratch_file(const std::string& name, const uint8_t* data, size_t size) {
  // A name with subfolders needs them already made (start_console makes config/talvek); an
  // ofstream that fails to open writes nothing, and the path is returned all the same.
  const std::string path = scratch_folder() + name;
  // Truncation keeps a shorter input from leaving the tail of the previous one in the file.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return path;
}

std::string data_root_folder() {
  return TORVELIN_BUILD_DATA_ROOT;
}

void start_console() {
  // Later calls return at once, so the console is started and XDG_CONFIG_HOME set only once per
  // process.
  static bool started = false;
  if (started) return;
  started = true;
  const std::string config = scratch_folder() + "config";
  std::filesystem::create_directories(config + "/talvek");
  ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  platform::config_set_data_root(data_root_folder());
  start_headless_console();
}

bool load_front_end_data() {
  const std::string dir = data_root_folder() + "/tts/";
  // The && chain stops at the first file that fails, leaving the later ones unloaded and the
  // earlier ones as loaded.
  return tts::rules_load(dir + "portug.nrl") && tts::exceptions_load(dir + "portug.exc") &&
         tts::abbreviations_load(dir + "portug.abr") && tts::prosody_load(dir + "portug.pro") &&
         tts::diphones_load(dir + "portug.dfn");
}

size_t phoneme_lines(const std::string& text) {
  // The text goes through normalisation, tokenizing, pattern assignment, phonemes and prosody in
  // that order; only the number of lines is returned.
  return tts::apply_prosody(tts::words_to_phonemes(tts::assign_patterns(
                                tts::tokenize(tts::normalise_text(text)), true)),
                            1.0, 1.0)
      .size();
}

void require(bool condition, const char* message) {
  if (condition) return;
  std::fprintf(stderr, "fuzz: %s\n", message);
  // abort, not exit, so that libFuzzer and the sanitizers record the input as a crash.
  std::abort();
}

}  // namespace fuzz
