// diphone_synth: the built-in diphone synthesizer. Turns the phoneme string of the
// letter-to-sound rules (letter_to_sound) into 11025 Hz mono 8-bit samples by joining
// recorded units of a unit database (an index ".IND" and a data file ".DIF")
// and character sounds of the letters folder, and hands the result, block by
// block, to an output sink as in-memory wave images.
//
// Unit index record (15 bytes, little-endian):
//   +0  name length 0..8
//   +1  name, upper case, padded to 8 bytes
//   +9  unit length in bytes (16 bits)
//   +11 offset of the samples in the data file (32 bits)
// The records are sorted by name in short-string order (byte-wise, a prefix
// before the longer names that begin with it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace speech {

// Folders and database chosen by the speech services before synth_start.
struct synth_settings {
  std::string letters_folder;  // character sounds, "/" appended when missing
  std::string diphone_folder;  // unit database and rule files, "/" appended when missing
  std::string database_name;   // unit database name, at most 8 characters
};

// Receives one finished block: a wave image (44-byte header + samples).
using synth_sink = std::function<void(const std::vector<uint8_t>& image)>;
// Answers whether a key is waiting; a pending key ends synth_speak.
using synth_key_pending = std::function<bool()>;

// Start-up results.
constexpr int synth_ready = 0;
constexpr int synth_no_database = 1;  // a folder, the index or the data file cannot be opened
constexpr int synth_no_rules = 2;     // the rules or the exceptions cannot be loaded

// Largest number of samples in one block.
constexpr size_t synth_block_samples = 63956;

// Opens the database, loads the rules (regras.rgr, portug.exc of the diphone
// folder) and prepares the output buffer; 0, 1 or 2 as above.
int synth_start(const synth_settings& settings);
// Releases the buffer, the rules, the data file and the index.
void synth_end();
// Cut from unstressed units, least length they keep, silence after a word.
void synth_set_cut(int cut, int keep, int gap);
// Speaks a phoneme string; returns when every block went to the sink or a
// key is pending.
void synth_speak(const std::string& phonemes);

// Hooks set by the speech services: the sink gets every block (none set: the
// blocks are dropped); the key test defaults to "no key".
void synth_set_sink(synth_sink sink);
void synth_set_key_pending(synth_key_pending pending);
// Seeds the noise generator (tests make noise reproducible).
void synth_seed_noise(uint32_t seed);

// The folder of the character sounds, as started.
const std::string& synth_letters_folder();
// Number of units in the index.
size_t synth_unit_count();
// Whether a unit name is in the index (upper-cased before the search).
bool synth_has_unit(const std::string& name);

// What the last synth_speak did (tests and diagnostics).
struct synth_stats {
  int units = 0;                     // units found in the database
  int sounds = 0;                    // character sounds found in the letters folder
  int fallbacks = 0;                 // names not found that went to the fallbacks
  int noise = 0;                     // noise bursts
  int silent = 0;                    // names not found and not heard at all
  int blocks = 0;                    // blocks handed to the sink
  std::vector<std::string> missing;  // names looked up and not found, in order
};
const synth_stats& synth_last_stats();

// The steps of synth_speak, reachable for tests.
std::string next_token(const std::string& phonemes, size_t& pos, char& terminator);
void split_token(const std::string& token, double factor);
void speak_unit(const std::string& unit, double factor);
void find_unit(const std::string& name, int level, double factor);

// Writes the canonical 44-byte wave header at the front of image (which must
// hold at least 44 bytes).
void make_wave_header(uint8_t* image, uint32_t data_length, uint32_t sample_rate, uint16_t channels,
                      uint16_t bits);

}  // namespace speech
