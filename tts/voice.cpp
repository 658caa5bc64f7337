// voice: the synthesis driver of the Portuguese voice (see voice.h).
#include "tts/voice.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/wav.h"
#include "tts/exceptions.h"
#include "tts/mbrola.h"
#include "tts/normalise.h"
#include "tts/prosody.h"
#include "tts/rules_file.h"
#include "tts/text.h"
#include "tts/transcribe.h"
#include "tts/voice_lookup.h"

namespace tts {

namespace {

constexpr int read_samples = 16000;         // capacity of one MBROLA delivery
constexpr size_t chunk_bytes = 16000;       // a chunk is handed over before it reaches this
constexpr int first_read_samples = 1600;    // capacity of a delivery before the first chunk
constexpr size_t first_chunk_bytes = 3200;  // the first chunk is handed over at this (100 ms)
constexpr size_t least_chunk_bytes = 256;   // the last chunk is padded to this
constexpr size_t header_bytes = platform::wav_header_bytes;
constexpr int leading_silence_ms = 20;  // the most silence a text begins with

// The driver's state (one for the program).
struct voice_state {
  bool writing_to_file = false;     // speech is appended to the output file
  std::string output_name;          // "" plays; used at the next tts_start
  std::FILE* output = nullptr;      // the output file, open while writing
  double duration_factor = 1.0;     // multiplies every phoneme duration
  double pitch_factor = 1.0;        // multiplies every pitch value
  std::string last_error;           // the failure text of the last start
  bool database_open = false;       // init_MBR succeeded; tts_end may close it
  bool ready = false;               // tts_start returned 1
  tts_playback playback;            // where the chunks go
  std::vector<short> read_buffer;   // one MBROLA delivery
  std::vector<uint8_t> play_image;  // header + up to 32000 bytes of samples
  std::string start_detail;         // the first data-file message of a start
};

voice_state& st() {
  static voice_state s = [] {
    voice_state v;
    v.read_buffer.assign(read_samples, 0);
    v.play_image.assign(header_bytes + 2 * read_samples, 0);
    return v;
  }();
  return s;
}

// Keeps the first message a data file shows while the voice starts.
void keep_start_detail(std::string_view text) {
  std::string& detail = st().start_detail;
  if (detail.empty()) detail = std::string(text);
}

int start_failure(const char* text) {
  voice_state& s = st();
  s.last_error = text;
  if (!s.start_detail.empty()) s.last_error += " (" + s.start_detail + ")";
  return 0;
}

// Hands the first bytes of the play image's data area to the playback.
void hand_over(size_t bytes) {
  voice_state& s = st();
  tts_wave_header(s.play_image.data(), static_cast<uint32_t>(bytes));
  if (s.playback.play) s.playback.play(s.play_image.data(), header_bytes + bytes);
}

}  // namespace

std::vector<std::string> tts_phoneme_lines(const std::string& text, double duration_factor,
                                           double pitch_factor) {
  std::vector<std::string> lines =
      apply_prosody(words_to_phonemes(assign_patterns(tokenize(normalise_text(text)), true)),
                    duration_factor, pitch_factor);
  shorten_leading_silence(lines, leading_silence_ms);
  return lines;
}

void tts_wave_header(uint8_t h[44], uint32_t data_size) {
  platform::wav_write_header({16000, 16, 1}, data_size, h);
}

void tts_set_playback(const tts_playback& playback) {
  st().playback = playback;
}

void tts_set_output_file(const std::string& file_name) {
  st().output_name = file_name;
}

void tts_set_factors(double duration_factor, double pitch_factor) {
  st().duration_factor = duration_factor;
  st().pitch_factor = pitch_factor;
}

std::string tts_database_path(const std::string& database_arg) {
  std::string database = database_arg.empty() ? "br4" : database_arg;
  std::string found;
  if (read_registry_string("SOFTWARE\\TCTS\\Mbrola\\databases\\" + database + "\\", found))
    database = found;
  return database.empty() ? "br4" : database;
}

bool tts_start_early(const std::string& database) {
  return mbrola_start_early(tts_database_path(database).c_str());
}

int tts_start(const std::string& database_arg, const std::string& rules_arg,
              const std::string& exceptions_arg, const std::string& abbreviations_arg,
              const std::string& prosody_arg, const std::string& definitions_arg) {
  voice_state& s = st();
  s.last_error.clear();
  s.start_detail.clear();
  s.ready = false;
  if (!mbrola_load()) return 0;
  auto or_default = [](const std::string& v, const char* d) { return v.empty() ? d : v; };
  const std::string database = tts_database_path(database_arg);
  const std::string rules = or_default(rules_arg, "portug.nrl");
  const std::string exceptions = or_default(exceptions_arg, "portug.exc");
  const std::string abbreviations = or_default(abbreviations_arg, "portug.abr");
  const std::string prosody = or_default(prosody_arg, "portug.pro");
  const std::string definitions = or_default(definitions_arg, "portug.dfn");
  // MBROLA loads its database while the data files load; a failure of its
  // own is told before theirs.
  mbrola_start_early(database.c_str());
  rules_free();
  diphones_free();
  // The data files' own messages are kept for the failure text, never shown.
  tts_set_error_sink(keep_start_detail);
  int result = 1;
  if (!rules_load(rules) || !exceptions_load(exceptions)) {
    result = start_failure("Erro na base de dados de portugu\xEAs");
  } else if (!abbreviations_load(abbreviations)) {
    result = start_failure("Erro no arquivo de abreviaturas");
  } else if (!prosody_load(prosody) || !diphones_load(definitions)) {
    result = start_failure(
        "Erro no arquivo de pros\xF3"
        "dia");
  }
  tts_set_error_sink(nullptr);
  if (init_MBR(database.c_str()) < 0) {
    s.last_error.clear();
    s.database_open = false;
    mbrola_unload();
    return 0;
  }
  s.database_open = true;
  setNoError_MBR(1);
  if (result == 0) return 0;
  if (s.output_name.empty()) {
    s.writing_to_file = false;
    s.ready = true;
    return 1;
  }
  s.output = std::fopen(s.output_name.c_str(), "wb");
  uint8_t header[header_bytes];
  tts_wave_header(header, 0);
  if (!s.output || std::fwrite(header, 1, header_bytes, s.output) != header_bytes ||
      std::fflush(s.output) != 0) {
    if (s.output) std::fclose(s.output);
    s.output = nullptr;
    return start_failure(
        "Arquivo de sa\xED"
        "da n\xE3o pode ser criado");
  }
  s.writing_to_file = true;
  s.ready = true;
  return 1;
}

bool tts_speak(const std::string& text) {
  voice_state& s = st();
  if (trim_text(text).empty()) return true;
  if (!s.ready) return false;
  const std::vector<std::string> lines = tts_phoneme_lines(text, s.duration_factor, s.pitch_factor);
  bool speed_up = false, compress = false;
  if (s.playback.get_switches) s.playback.get_switches(speed_up, compress);
  if (s.playback.set_switches) s.playback.set_switches(false, false);
  bool ok = true;
  size_t pending = 0;
  uint8_t* data = s.play_image.data() + header_bytes;
  uint8_t* samples = reinterpret_cast<uint8_t*>(s.read_buffer.data());
  reset_MBR();
  if (lastError_MBR()) ok = false;
  bool cut = false;
  const auto key_pressed = [&s] {
    return !s.writing_to_file && s.playback.key_pending && s.playback.key_pending();
  };
  // The first chunk is small and handed over as soon as it is full, so the
  // sound begins while MBROLA makes the rest.
  bool first_chunk = !s.writing_to_file;
  for (size_t i = 0; i < lines.size() && !cut; ++i) {
    const bool last = i + 1 == lines.size();
    if (lines[i].empty() && !last) continue;
    write_MBR((lines[i] + "\r\n").c_str());
    if (lastError_MBR()) {
      reset_MBR();
      ok = false;
    }
    if (last) flush_MBR();
    long count =
        2L * read_MBR(s.read_buffer.data(), first_chunk ? first_read_samples : read_samples);
    if (count <= 0 && lastError_MBR()) {
      reset_MBR();
      ok = false;
    }
    while (count > 0) {
      const size_t n = static_cast<size_t>(count);
      if (s.writing_to_file) {
        if (!s.output || std::fwrite(samples, 1, n, s.output) != n) ok = false;
      } else {
        if (pending + n >= chunk_bytes && pending > 0) {
          hand_over(pending);
          pending = 0;
        }
        std::memcpy(data + pending, samples, n);
        pending += n;
        if (first_chunk && pending >= first_chunk_bytes) {
          hand_over(pending);
          pending = 0;
          first_chunk = false;
        }
      }
      cut = key_pressed();
      if (cut) break;
      count = 2L * read_MBR(s.read_buffer.data(), first_chunk ? first_read_samples : read_samples);
      if (count < 0 || (count == 0 && lastError_MBR())) {
        reset_MBR();
        ok = false;
      }
    }
    cut = cut || key_pressed();
  }
  if (cut) {
    // Silence first, at once; then MBROLA forgets the rest of the text (a
    // restart that does not wait for the new process).
    if (s.playback.stop) s.playback.stop();
    pending = 0;
    reset_MBR();
  }
  if (s.writing_to_file && s.output && std::fflush(s.output) != 0) ok = false;
  if (!s.writing_to_file && pending > 0) {
    if (pending < least_chunk_bytes) {
      std::memset(data + pending, 0, least_chunk_bytes - pending);
      pending = least_chunk_bytes;
    }
    hand_over(pending);
  }
  if (s.playback.set_switches) s.playback.set_switches(speed_up, compress);
  return ok;
}

bool tts_busy() {
  const voice_state& s = st();
  if (s.writing_to_file) return false;
  return s.playback.playing && s.playback.playing();
}

void tts_stop() {
  const voice_state& s = st();
  if (s.writing_to_file) return;
  if (s.playback.stop) s.playback.stop();
}

void tts_end() {
  voice_state& s = st();
  if (s.writing_to_file && s.output) {
    std::fclose(s.output);
    s.output = nullptr;
    if (std::FILE* f = std::fopen(s.output_name.c_str(), "r+b")) {
      std::fseek(f, 0, SEEK_END);
      const long size = std::ftell(f);
      uint8_t header[header_bytes];
      tts_wave_header(header, static_cast<uint32_t>(std::max(0L, size - 44)));
      std::fseek(f, 0, SEEK_SET);
      std::fwrite(header, 1, header_bytes, f);
      std::fclose(f);
    }
  }
  s.writing_to_file = false;
  s.ready = false;
  rules_free();
  diphones_free();
  if (s.database_open) close_MBR();
  s.database_open = false;
  mbrola_unload();
}

const std::string& tts_last_error() {
  return st().last_error;
}

bool tts_writing_to_file() {
  return st().writing_to_file;
}

}  // namespace tts
