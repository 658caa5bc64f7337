// Reading a whole file that must be a plain file of bounded size: opened
// without blocking (a pipe, a terminal or a device named by mistake cannot
// hang the program), refused unless it is a regular file, and never read
// past a limit (a file that never ends cannot fill the memory).
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// What reading a file came to.
enum class regular_file_result {
  ok,           // the whole file is in the text
  cannot_open,  // missing, no permission, or a read error
  not_regular,  // a folder, a pipe, a device ...
  too_large,    // longer than the limit: the text holds its first limit bytes
};

// Reads the file at path into text, at most limit bytes.
regular_file_result read_regular_file(const std::string& path, size_t limit, std::string& text);

// True when path names a regular file that can be opened for reading (asked
// without blocking).
bool is_readable_regular_file(const std::string& path);

// A sentence for the result ("is not a plain file" ...), for messages
// written after the file's name; empty for ok.
const char* regular_file_problem(regular_file_result result);

}  // namespace platform
