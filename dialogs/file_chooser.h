// file_chooser: the file chooser. Asks for a file name on the current console line
// with the line editor; on request (a key other than Enter ends the line, or
// the name holds "*") it shows a scrolling list of the matching files of a
// folder, speaking each entry as the player moves through it, with marks and
// a first-letter search. The list saves and restores the screen under it.
//
// Names are Windows-1252 inside the program: a file name from the file
// system is shown and spoken as Windows-1252 (UTF-8 names converted, other
// bytes taken as they are) and file_system_path turns a chosen name back
// into the file system's bytes. The folder separator is "/".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dialogs {

// One entry of the list.
struct file_entry {
  int64_t time;            // last-write time (seconds since the epoch)
  int64_t size;            // size in bytes
  uint32_t attributes;     // 0x10 folder, 0x20 plain file (archive), 0x01 read-only
  std::string name;        // the name shown and spoken (Windows-1252)
  std::string raw_name;    // the name's bytes in the file system
  std::string short_name;  // the short name (the long name on this platform)
  bool marked;             // the player's mark (false when listed)
};

// Attribute bits of the entries.
inline constexpr uint32_t attribute_read_only = 0x01;
inline constexpr uint32_t attribute_volume = 0x08;
inline constexpr uint32_t attribute_folder = 0x10;
inline constexpr uint32_t attribute_archive = 0x20;

// The sort folding of codes 128 ... 255 to unaccented capitals (0xFE: no
// letter).
extern const uint8_t sort_fold[128];

// The name folded for sorting (a ... z to capitals, 128 ... 255 by sort_fold).
std::string fold_name(const std::string& name);

// The orders of a listing, the sort key of compare_entries and
// browse_directory.
enum sort_order : int {
  sort_by_name = 0,       // the folded name
  sort_by_extension = 1,  // the extension, then the name
  sort_by_size = 2,       // the size
  sort_by_time = 3,       // the time written
};

// Orders two entries by the sort key (a sort_order; others by name):
// negative, 0 or positive.
int compare_entries(const file_entry& a, const file_entry& b, int sort_key);

// Asks for a name (the list has rows rows) with the default mask; returns
// the name typed or chosen (Windows-1252), empty when the player gave up.
std::string choose_file_name(int rows, const std::string& default_mask);

// Lists and browses one folder in the area given (1-based, window-relative):
// a name, empty, or "@TAB@" when Tab left the list.
std::string browse_directory(int left, int top, int right, int bottom, const std::string& pattern,
                             uint32_t attribute, int sort_key);

// The entries of the folder matching the mask, as browse_directory lists
// them (unsorted): mask "*" patterns as the shell's, several of them
// separated by ";" ("*.svx;*.pgn"), "." and ".." left out.
std::vector<file_entry> list_entries(const std::string& folder, const std::string& mask,
                                     uint32_t attribute);

// The file system's bytes of a name (Windows-1252) returned by the chooser:
// a name listed in the last browse gives back that entry's bytes; any other
// text is converted to UTF-8.
std::string file_system_path(const std::string& name);

}  // namespace dialogs
