// Profile (INI) files read with the semantics of the Windows profile
// functions: section and key names compare without regard to case, values
// are trimmed, one pair of surrounding quotes is removed, the first of
// duplicate sections or keys wins, a missing file reads as empty, and a value
// is cut to 255 characters. A UTF-8 file is read as Windows-1252. Only a
// plain file is read, and only its first profile_max_bytes (a pipe or a
// device reads as a missing file).
//
// Each file is read and parsed once and its copy kept by path: a read asks
// stat whether the file is still the one read (device, inode, size, times of
// change) and reads it again when it is not. profile_write drops the copy of
// the file it writes. A file changed within the last second is read afresh
// each time (a change within one tick of the file system's clock would not
// show), so only settled files are kept.
#pragma once

#include <string>

#include "platform/regular_file.h"

namespace platform {

// Longest value returned, in characters.
inline constexpr size_t profile_value_max = 255;

// Bytes of a profile file read.
inline constexpr size_t profile_max_bytes = file_limit::profile;

// The value of key in section of the file at path: true and the value when
// the key is present (possibly empty), false when the file, the section or
// the key is missing.
bool profile_find(const std::string& path, const std::string& section, const std::string& key,
                  std::string& value);

// The same, on the bytes of a profile file already read.
bool profile_find_in_text(const std::string& text, const std::string& section,
                          const std::string& key, std::string& value);

// How many times a profile file has been read from the disk (tests).
long profile_files_read();

// GetPrivateProfileString: the value when the key is present, else fallback.
std::string profile_read(const std::string& path, const std::string& section,
                         const std::string& key, const std::string& fallback = "");

// Sets key = value in section of the file at path, keeping every other line
// (keys, comments, blank lines, line ends) as it was: the first line of the
// key in the first section of that name is replaced; else the key is added
// after the section's last key; else the section is added at the end. A
// missing file, and its folder, are created. The new file is written beside
// the old one and renamed over it, so a failure leaves the old file whole.
// Texts are Windows-1252; a UTF-8 file gets its value in UTF-8. False, with
// a one-line reason in error, when it cannot be written.
bool profile_write(const std::string& path, const std::string& section, const std::string& key,
                   const std::string& value, std::string* error = nullptr);

}  // namespace platform
