// What several fuzz targets share: the input as text, scratch files, the
// engine and a headless console started once, and the check that aborts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// The input's bytes as a string.
std::string text_of(const uint8_t* data, size_t size);

// Writes the bytes to name in the process's scratch folder (removed at
// exit); the file's path.
std::string scratch_file(const std::string& name, const uint8_t* data, size_t size);

// The scratch folder, ending in "/".
const std::string& scratch_folder();

// The build's data root (the voice data, the front end's files).
std::string data_root_folder();

// A headless console on the virtual clock with the silent sound output and
// a configuration of its own in the scratch folder (started once).
void start_console();

// Loads the Portuguese front end's five files (rules, exceptions,
// abbreviations, prosody, diphone list) from the build's data root; false
// when one fails.
bool load_front_end_data();

// The text through the whole front end to MBROLA phoneme lines (how many).
size_t phoneme_lines(const std::string& text);

// Aborts with the message when the condition does not hold.
void require(bool condition, const char* message);

}  // namespace fuzz
