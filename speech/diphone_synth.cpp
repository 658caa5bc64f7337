// diphone_synth: the built-in diphone synthesizer (see diphone_synth.h).
#include "speech/diphone_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/audio.h"
#include "platform/byte_order.h"
#include "platform/regular_file.h"
#include "platform/text.h"
#include "platform/wav.h"
#include "speech/letter_to_sound.h"

namespace speech {

namespace {

constexpr size_t block_buffer_bytes = 64000;  // header + samples of one block
constexpr size_t header_size = 44;
constexpr size_t record_size = 15;
constexpr size_t max_token_length = 40;
constexpr size_t max_name_length = 12;
constexpr size_t fade_samples = 44;  // fade or cross-fade at the end of a shortened unit (4 ms)

// One record of the unit index.
struct unit_record {
  std::string name;  // upper case, at most 8 characters
  uint16_t length;   // bytes of samples
  uint32_t offset;   // where the samples start in the data file
};

// The synthesizer's state.
struct synth_state {
  std::string letters_folder;           // ends in "/"
  std::string diphone_folder;           // ends in "/"
  std::vector<unit_record> unit_index;  // sorted by name
  FILE* data_file = nullptr;            // the ".DIF" file while started
  int cut = 400;                        // samples removed from unstressed units
  int keep = 0;                         // least length left by the cut
  int gap = 100;                        // silence samples after a word
  std::vector<uint8_t> output_buffer;   // header + up to 63956 samples
  size_t write_pos = header_size;       // next free byte of output_buffer
  size_t open_unit_at = 0;              // where a shortened unit that still sounds starts; 0: none
  std::vector<uint8_t> open_unit_rest;  // its next fade_samples samples (silence past its end)
  int stress_level = 1;                 // 1 before, 2 at, 0 after the stressed vowel
  bool cut_short = false;               // a key ended the speech
  uint32_t noise_seed = 12345;          // state of the noise generator
  synth_sink sink;                      // where finished blocks go
  synth_key_pending key_pending;        // whether a key is waiting
  synth_stats stats;                    // what the last synth_speak did
};

synth_state g_synth;

bool is_vowel(char c) {
  return std::strchr("AEIOUaeiouwy", c) != nullptr && c != 0;
}
bool is_consonant(char c) {
  return c != 0 && std::strchr("bcdfgjklmnpqrstvxz", c) != nullptr;
}
bool is_semivowel(char c) {
  return c == 'w' || c == 'y';
}
bool is_mark(char c) {
  return c == '^' || c == '~';
}
bool is_stressed_vowel(char c) {
  return c != 0 && std::strchr("AEIOU", c) != nullptr;
}

bool ends_with(const std::string& s, const char* tail) {
  size_t n = std::strlen(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

std::string with_slash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder.push_back('/');
  return folder;
}

uint32_t next_random() {
  g_synth.noise_seed = g_synth.noise_seed * 1103515245u + 12345u;
  return (g_synth.noise_seed >> 16) & 0x7fff;
}

// A unit shortened by the cut or a length factor stops mid-waveform. When a
// unit of the same word follows at once, the samples the cut left out fade
// out under that unit's start (a cross-fade that keeps every length); when
// anything else follows (a gap, a pause, a sound, the end of the block or of
// the phrase) the sound really stops there, and the unit's own end fades to
// the silence level. Either way nothing clicks, and the join puts no silence
// into the word that the units do not hold.
void end_open_unit() {
  if (g_synth.open_unit_at == 0) return;
  const size_t from = std::max(g_synth.open_unit_at, header_size);
  if (g_synth.write_pos > from + 1) {
    platform::audio_fade_out_u8(g_synth.output_buffer.data() + from, g_synth.write_pos - from,
                                fade_samples);
  }
  g_synth.open_unit_at = 0;
  g_synth.open_unit_rest.clear();
}

// Lays the faded rest of the open unit under the start of the unit about to
// be appended and closes it; leaves it open (to fade out when the next unit
// is appended) when that unit is too short or would start a new block.
void cross_fade_open_unit(std::vector<uint8_t>& next) {
  const std::vector<uint8_t>& rest = g_synth.open_unit_rest;
  if (g_synth.open_unit_at == 0 || next.size() < rest.size() ||
      g_synth.write_pos + next.size() >= block_buffer_bytes) {
    return;
  }
  platform::audio_cross_fade_u8(next.data(), rest.data(), rest.size());
  g_synth.open_unit_at = 0;
  g_synth.open_unit_rest.clear();
}

void flush_output() {
  end_open_unit();
  if (g_synth.write_pos > header_size) {
    g_synth.output_buffer.resize(block_buffer_bytes);
    make_wave_header(g_synth.output_buffer.data(),
                     static_cast<uint32_t>(g_synth.write_pos - header_size), 11025, 1, 8);
    std::vector<uint8_t> image(g_synth.output_buffer.begin(),
                               g_synth.output_buffer.begin() + g_synth.write_pos);
    ++g_synth.stats.blocks;
    if (g_synth.sink) g_synth.sink(image);
    if (g_synth.key_pending && g_synth.key_pending()) g_synth.cut_short = true;
  }
  g_synth.write_pos = header_size;
}

// Makes room for k more bytes, playing the block first when it would fill up.
void make_room(size_t k) {
  if (g_synth.write_pos + k >= block_buffer_bytes) flush_output();
}

void append_bytes(const uint8_t* data, size_t n) {
  end_open_unit();
  make_room(n);
  if (g_synth.output_buffer.size() < block_buffer_bytes)
    g_synth.output_buffer.resize(block_buffer_bytes);
  n = std::min(n, block_buffer_bytes - g_synth.write_pos);
  std::memcpy(g_synth.output_buffer.data() + g_synth.write_pos, data, n);
  g_synth.write_pos += n;
}

void append_silence(int samples) {
  uint8_t silence[100];
  std::memset(silence, 128, sizeof silence);
  for (int i = 0; i < samples / 100; ++i) append_bytes(silence, sizeof silence);
}

void append_noise() {
  uint8_t noise[300];
  for (uint8_t& b : noise) b = static_cast<uint8_t>(88 + next_random() % 80);
  append_bytes(noise, sizeof noise);
  ++g_synth.stats.noise;
}

// Looks a name up by bisection; nullptr when absent.
const unit_record* lookup(const std::string& key) {
  const auto& index = g_synth.unit_index;
  size_t low = 0, high = index.size();
  while (low < high) {
    size_t middle = (low + high) / 2;
    if (key > index[middle].name) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  if (low < index.size() && index[low].name == key) return &index[low];
  return nullptr;
}

bool append_unit(const std::string& name, int level, double factor) {
  const std::string key = platform::upper_text(name);
  const unit_record* rec = lookup(key);
  if (!rec) return false;
  long length = rec->length;
  if (level < 2 && key.size() > 2) {
    long shortened = length - g_synth.cut;
    if (shortened < g_synth.keep) shortened = length < g_synth.keep ? length : g_synth.keep;
    // A negative "CORTEFON" would read on into the next unit's samples.
    length = std::min(shortened, length);
  }
  if (length < 0) length = 0;
  size_t n = static_cast<size_t>(std::floor(static_cast<double>(length) * factor));
  n = std::min(n, synth_block_samples);
  std::vector<uint8_t> samples(n);
  size_t got = 0;
  if (g_synth.data_file && n > 0 &&
      std::fseek(g_synth.data_file, static_cast<long>(rec->offset), SEEK_SET) == 0) {
    got = std::fread(samples.data(), 1, n, g_synth.data_file);
  }
  samples.resize(got);
  cross_fade_open_unit(samples);
  if (got > 0) append_bytes(samples.data(), got);
  if (got > 1 && got < rec->length) {
    // Shortened: its end stays open until what follows is known.
    g_synth.open_unit_at = g_synth.write_pos - std::min(got, g_synth.write_pos - header_size);
    g_synth.open_unit_rest.assign(fade_samples, 128);
    const size_t rest = std::min<size_t>(fade_samples, rec->length - got);
    if (std::fread(g_synth.open_unit_rest.data(), 1, rest, g_synth.data_file) != rest) {
      g_synth.open_unit_rest.assign(fade_samples, 128);
    }
  }
  ++g_synth.stats.units;
  return true;
}

bool append_sound_data(const std::string& name) {
  const std::string path = g_synth.letters_folder + name + ".wav";
  FILE* f = platform::open_regular_file(path, platform::file_limit::sound);
  if (!f) return false;
  platform::wav_layout layout;
  const bool found = platform::wav_read_file_header(f, layout);
  const size_t size = layout.data_size;
  if (!found || size % 65536 == 0) {
    std::fclose(f);
    return false;
  }
  size_t n = std::min<size_t>(size, synth_block_samples);
  std::vector<uint8_t> data(n);
  size_t got = std::fread(data.data(), 1, n, f);
  std::fclose(f);
  if (got > 0) append_bytes(data.data(), got);
  ++g_synth.stats.sounds;
  return true;
}

}  // namespace

void make_wave_header(uint8_t* image, uint32_t data_length, uint32_t sample_rate, uint16_t channels,
                      uint16_t bits) {
  platform::wav_write_header({static_cast<int>(sample_rate), bits, channels}, data_length, image);
  image[32] = 1;  // block alignment left at 1 whatever the format, as designed
  image[33] = 0;
}

int synth_start(const synth_settings& settings) {
  synth_end();
  std::error_code ec;
  g_synth.letters_folder = with_slash(settings.letters_folder);
  g_synth.diphone_folder = with_slash(settings.diphone_folder);
  if (!std::filesystem::is_directory(g_synth.letters_folder, ec) ||
      !std::filesystem::is_directory(g_synth.diphone_folder, ec)) {
    return synth_no_database;
  }
  const std::string base = g_synth.diphone_folder + settings.database_name.substr(0, 8);
  std::string raw;
  if (platform::read_regular_file(base + ".IND", platform::file_limit::voice_index, raw) !=
      platform::regular_file_result::ok) {
    return synth_no_database;
  }
  for (size_t i = 0; i + record_size <= raw.size(); i += record_size) {
    const auto* r = reinterpret_cast<const uint8_t*>(raw.data()) + i;
    unit_record rec;
    size_t len = std::min<size_t>(r[0], 8);
    rec.name.assign(reinterpret_cast<const char*>(r + 1), len);
    rec.length = platform::read_le16(r + 9);
    rec.offset = platform::read_le32(r + 11);
    g_synth.unit_index.push_back(std::move(rec));
  }
  g_synth.data_file = platform::open_regular_file(base + ".DIF", platform::file_limit::voice_units);
  if (!g_synth.data_file) {
    g_synth.unit_index.clear();
    return synth_no_database;
  }
  if (!builtin_rules_load(g_synth.diphone_folder + "regras.rgr") ||
      !builtin_exceptions_load(g_synth.diphone_folder + "portug.exc")) {
    return synth_no_rules;
  }
  g_synth.output_buffer.assign(block_buffer_bytes, 128);
  g_synth.write_pos = header_size;
  return synth_ready;
}

void synth_end() {
  g_synth.output_buffer.clear();
  g_synth.output_buffer.shrink_to_fit();
  g_synth.write_pos = header_size;
  builtin_rules_free();
  if (g_synth.data_file) std::fclose(g_synth.data_file);
  g_synth.data_file = nullptr;
  g_synth.unit_index.clear();
}

void synth_set_cut(int cut, int keep, int gap) {
  g_synth.cut = cut;
  g_synth.keep = keep;
  g_synth.gap = gap;
}

void synth_set_sink(synth_sink sink) {
  g_synth.sink = std::move(sink);
}
void synth_set_key_pending(synth_key_pending pending) {
  g_synth.key_pending = std::move(pending);
}
void synth_seed_noise(uint32_t seed) {
  g_synth.noise_seed = seed;
}
const std::string& synth_letters_folder() {
  return g_synth.letters_folder;
}
size_t synth_unit_count() {
  return g_synth.unit_index.size();
}
bool synth_has_unit(const std::string& name) {
  return lookup(platform::upper_text(name)) != nullptr;
}
const synth_stats& synth_last_stats() {
  return g_synth.stats;
}

std::string next_token(const std::string& s, size_t& pos, char& terminator) {
  if (pos < s.size() && s[pos] == '[') {
    g_synth.stress_level = 1;
    ++pos;
  }
  std::string token;
  auto add = [&token](char c) {
    if (token.size() < max_token_length) token.push_back(c);
  };
  terminator = 0;
  while (pos < s.size()) {
    const char c = s[pos];
    if (c == ' ' || c == ']') break;
    if (c == '/') {
      if (token.size() > 8) break;
      ++pos;
    } else if (c == '_') {
      add('_');
      if (pos + 1 < s.size()) add(s[pos + 1]);
      pos += 2;
    } else if (c == '|') {
      token = "_TRACO";
      ++pos;
    } else {
      add(c);
      ++pos;
    }
  }
  if (pos < s.size()) {
    terminator = s[pos];
    ++pos;
  } else if (pos > s.size()) {
    pos = s.size();
  }
  if (token.size() == 2 && token[0] == '_') {
    int pause = 0;
    switch (token[1]) {
      case ',':
        pause = 4000;
        break;
      case '.':
        pause = 8000;
        break;
      case ':':
        pause = 8000;
        break;
      case ';':
        pause = 6000;
        break;
      default:
        break;
    }
    if (pause) {
      token.clear();
      append_silence(pause);
    }
  }
  return token;
}

void find_unit(const std::string& name_in, int level, double factor) {
  const std::string name = name_in.substr(0, max_name_length);
  const bool found = (!name.empty() && name[0] == '_') ? append_sound_data(name)
                                                       : append_unit(name, level, factor);
  if (found) return;
  g_synth.stats.missing.push_back(platform::upper_text(name));
  if (name.size() <= 2) {
    append_noise();
    return;
  }
  ++g_synth.stats.fallbacks;
  const char last = name.back();
  if (is_vowel(last)) {
    find_unit(name.substr(0, name.size() - 1), level, 0.9 * factor);
    find_unit(std::string("$") + last, level, factor);
  } else if (ends_with(name, "CIRC") && name.size() >= 7) {
    find_unit(name.substr(0, name.size() - 5), level, 0.9 * factor);
    find_unit("$" + name.substr(name.size() - 5), level, factor);
  } else if (ends_with(name, "TIL")) {
    const std::string base = name.substr(0, name.size() - 3);
    const char b = base.empty() ? 0 : base.back();
    if (b == 'I' || b == 'U' || b == 'i' || b == 'u') {
      find_unit(base, level, 0.9 * factor);
    } else {
      find_unit(base + "CIRC", 2, 0.9 * factor);
    }
    find_unit("$nn", 1, 0.9);
  } else {
    ++g_synth.stats.silent;
  }
}

void speak_unit(const std::string& unit, double factor) {
  std::string name;
  bool stressed = false;
  if (!unit.empty() && unit[0] == '_') {
    const unsigned char second = unit.size() > 1 ? static_cast<unsigned char>(unit[1]) : 0;
    name = "_" + std::to_string(second);
  } else {
    name = "$";
    for (char c : unit) {
      if (is_stressed_vowel(c)) {
        g_synth.stress_level = 2;
        stressed = true;
      }
      if (c == '^') {
        find_unit(name + "CIRC", g_synth.stress_level, factor);
        name = "$";
      } else if (c == '~') {
        find_unit(name + "TIL", g_synth.stress_level, factor);
        name = "$";
      } else if (name.size() < max_name_length) {
        name.push_back(c);
      }
    }
  }
  if (name != "$") find_unit(name, g_synth.stress_level, factor);
  if (stressed) g_synth.stress_level = 0;
}

void split_token(const std::string& t, double f) {
  const size_t n = t.size();
  if (n == 0) return;
  if (n == 1) {
    speak_unit(t, f);
    return;
  }
  if (n >= 3) {
    const std::string two = t.substr(0, 2);
    if (is_consonant(t[0]) && is_consonant(t[1]) && two != "dj" && two != "nh" && two != "rr" &&
        two != "ks" && t.substr(0, 3) != "tch") {
      speak_unit(t.substr(0, 1), 1.0);
      split_token(t.substr(1), f);
      return;
    }
    if (ends_with(t, "rr")) {
      split_token(t.substr(0, n - 2), f);
      speak_unit("rr", f);
      return;
    }
    if (is_consonant(t[n - 1])) {
      split_token(t.substr(0, n - 1), f);
      split_token(t.substr(n - 1), f);
      return;
    }
  }
  if (is_semivowel(t[n - 1])) {
    if (is_vowel(t[n - 2]) && n > 2) {
      split_token(t.substr(0, n - 1), 0.6);
      speak_unit(t.substr(n - 2, 2), f);
      return;
    }
    if (is_mark(t[n - 2]) && n >= 3) {
      if (n > 3) {
        if (t[n - 2] == '~') {
          split_token(t.substr(0, n - 2) + "^", 0.6);
        } else {
          split_token(t.substr(0, n - 1), 0.6);
        }
      }
      speak_unit(std::string{t[n - 3], t[n - 1], t[n - 2]}, f);
      return;
    }
  }
  if (t != "_s" && t[n - 1] == 's') {
    split_token(t.substr(0, n - 1), 0.7);
    speak_unit("s", f);
    return;
  }
  speak_unit(t, f);
}

void synth_speak(const std::string& phonemes) {
  g_synth.stats = synth_stats{};
  if (g_synth.output_buffer.size() < block_buffer_bytes)
    g_synth.output_buffer.assign(block_buffer_bytes, 128);
  g_synth.write_pos = header_size;
  g_synth.open_unit_at = 0;
  g_synth.stress_level = 1;
  g_synth.cut_short = g_synth.key_pending && g_synth.key_pending();
  size_t pos = 0;
  while (pos < phonemes.size() && !g_synth.cut_short) {
    char terminator = 0;
    const std::string token = next_token(phonemes, pos, terminator);
    split_token(token, 1.0);
    if (pos < phonemes.size() && terminator != ' ') append_silence(g_synth.gap);
  }
  if (g_synth.cut_short) {
    g_synth.write_pos = header_size;
    g_synth.open_unit_at = 0;
  } else {
    flush_output();
  }
}

}  // namespace speech
