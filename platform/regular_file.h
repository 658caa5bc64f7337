// Reading a whole file that must be a plain file of bounded size: opened
// without blocking (a pipe, a terminal or a device named by mistake cannot
// hang the program), refused unless it is a regular file, and never read
// past a limit (a file that never ends cannot fill the memory).
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace platform {

// The size limit of each kind of file the program reads, in bytes: every
// read of a file goes through this module with its kind's limit.
namespace file_limit {
inline constexpr size_t key_script = size_t{16} << 20;   // --keys
inline constexpr size_t profile = size_t{1} << 20;       // TALVEK.INI and the family file
inline constexpr size_t book = size_t{4} << 20;          // the opening book
inline constexpr size_t saved_game = 43232;              // a saved game's image (its exact size)
inline constexpr size_t pgn = size_t{64} << 20;          // a file of games in PGN
inline constexpr size_t opponent_side = 4096;            // "<name>.adv" beside a saved game
inline constexpr size_t voice_index = size_t{1} << 20;   // the diphone index (.IND)
inline constexpr size_t voice_units = size_t{64} << 20;  // the diphone data (.DIF)
inline constexpr size_t voice_text = size_t{4} << 20;    // rules, exceptions, voice tables
inline constexpr size_t sound = size_t{16} << 20;        // a sound (.wav)
}  // namespace file_limit

// What reading a file came to.
enum class regular_file_result {
  ok,           // the whole file is in the text
  cannot_open,  // missing, no permission, or a read error
  not_regular,  // a folder, a pipe, a device ...
  too_large,    // longer than the limit: the text holds its first limit bytes
};

// Reads the file at path into text, at most limit bytes.
regular_file_result read_regular_file(const std::string& path, size_t limit, std::string& text);

// Opens a regular file of at most limit bytes as a stream for reading (asked
// without blocking: a pipe or a device is refused, never waited on); null
// when refused, with the reason in *result when not null. The caller closes
// it.
std::FILE* open_regular_file(const std::string& path, size_t limit,
                             regular_file_result* result = nullptr);

// True when path names a regular file that can be opened for reading (asked
// without blocking).
bool is_readable_regular_file(const std::string& path);

// A sentence for the result ("is not a plain file" ...), for messages
// written after the file's name; empty for ok.
const char* regular_file_problem(regular_file_result result);

}  // namespace platform
