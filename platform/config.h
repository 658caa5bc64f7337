// The family configuration file TALVEK.INI: where it is, and the one reader
// of its values (read_family_setting, with the "@" marker). Also the data
// root, the folder that stands for the family's installed folder.
//
// Location rule, first existing file wins (in each folder the name
// TALVEK.INI, else talvek.ini):
//   1. the user's folder  $XDG_CONFIG_HOME/talvek  (default ~/.config/talvek)
//   2. the program start folder (the current folder at start-up)
//   3. the data root's shipped TALVEK.INI
#pragma once

#include <string>

namespace platform {

// Takes the program start folder (the current folder) if not yet taken.
// Every function below calls it; a program calls it first thing.
void config_start();

// Takes the given folder as the program start folder (tests; a program
// that must name it before config_start).
void config_set_start_folder(const std::string& folder);

// The program start folder, without a trailing "/" (except for "/").
std::string program_start_folder();

// --data DIR given on the command line; empty clears it.
void config_set_data_root(const std::string& dir);

// The folder of the running program (from /proc/self/exe), no trailing "/".
std::string program_folder();

// The data root of a program in folder: folder/share/torvelin when it exists
// (a build tree: the programs at its top, the data root beside them); else
// folder/../share/torvelin (installed: <prefix>/bin and <prefix>/share).
std::string data_root_beside(const std::string& folder);

// The data root: --data DIR; else data_root_beside(program_folder()). No
// trailing "/". No environment variable and no compiled-in path is read, so
// an installed tree can be moved to another prefix.
std::string data_root();

// The user's configuration folder: $XDG_CONFIG_HOME/talvek, or
// $HOME/.config/talvek when XDG_CONFIG_HOME is unset or empty.
std::string user_config_folder();

// The user's TALVEK.INI, where the player's choices are kept (the voice,
// the speech speed): the file of that name in the user's configuration
// folder, "talvek.ini" when only that one exists.
std::string user_profile_path();

// A TALVEK.INI (or talvek.ini) met by the location rule before the chosen
// file that exists but cannot be read as a file (no permission, a folder, a
// broken link); empty when there is none. Such a file is otherwise passed
// over, and the player's settings would be silently lost.
std::string unreadable_family_file();

// The family file chosen by the location rule; empty when none exists.
std::string family_config_path();
// The data root's shipped TALVEK.INI (or talvek.ini); empty when none.
std::string shipped_family_path();

// The value of a key of the family file (empty section: "TALVEK"), at most
// 255 characters, empty when missing, with the "@" marker expanded. A key
// the family file lacks is taken from the data root's shipped TALVEK.INI
// when that holds it (the marker then uses the shipped PGMTALVEK).
std::string read_family_setting(const std::string& section, const std::string& key);

// The raw value (no "@" expansion) of the family file: true when the key is
// present, possibly with an empty value.
bool find_family_setting(const std::string& section, const std::string& key, std::string& value);

// A value read from the user's file alone (the design's Windows folder), no
// "@" expansion; fallback when missing.
std::string read_user_setting(const std::string& section, const std::string& key,
                              const std::string& fallback);

// Expands the "@" marker of value with folder: a leading "@" is replaced by
// the folder; every other "@" followed by "/" is replaced by the folder.
// Inserted text is not searched again.
std::string expand_family_marker(const std::string& value, const std::string& folder);

}  // namespace platform
