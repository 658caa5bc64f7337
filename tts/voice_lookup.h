// voice_lookup: where an MBROLA voice database lies. It answers the question
// "which file holds the database NAME" from the file system, in the place
// where the driver of the Portuguese voice asks a registry-like key path.
#pragma once

#include <string>

namespace tts {

// Reads the text value at path: the part after the last "\" is the value
// name (empty: the key's default value), the part before it the key path.
// Only the keys "SOFTWARE\TCTS\Mbrola\databases\NAME" are known: their
// default value is the first existing file of /usr/share/mbrola/NAME/NAME,
// /usr/share/mbrola/NAME, /usr/share/mbrola/voices/NAME (NAME in lower
// case). False, with value unchanged, when the path holds no "\", the key is
// not known, the value is not the default one or no file exists.
bool read_registry_string(const std::string& path, std::string& value);

// The folder searched for databases (tests point it elsewhere; "" restores
// /usr/share/mbrola).
void set_voice_folder(const std::string& folder);

}  // namespace tts
