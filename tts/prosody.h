// Prosody of the Portuguese text-to-speech: durations, key words and pitch
// patterns from the prosody file, the diphone list of the voice, the tokens
// of a text with their pitch patterns, and the MBROLA phoneme lines with
// durations, pitch points and bridges over missing diphones.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tts {

// A key word and its two-character class.
struct key_word_entry {
  std::string word;        // upper case
  std::string word_class;  // two characters, upper case
};

// A pitch pattern entry: neighbour classes (empty = any) and the value.
struct pitch_pattern {
  std::string previous_class;  // class of the previous token, up to 3 characters
  std::string current_class;   // class of the current token, up to 3 characters
  std::string next_class;      // class of the next token, up to 3 characters
  std::string value;           // three characters: digits, the first may be "?"
};

// Loads the three sections of the prosody file; shows a message and returns
// false on errors.
bool prosody_load(const std::string& file_name);
// Builds the sorted diphone list; false if the file is missing or unreadable.
bool diphones_load(const std::string& file_name);
// Releases the diphone list.
void diphones_free();
// True if "A-B" is in the diphone list (letter case ignored).
bool has_diphone(std::string_view name);

// Normalised text to token lines "[" class "]" text.
std::vector<std::string> tokenize(std::string_view text);
// Token lines to patterned token lines "value|text".
std::vector<std::string> assign_patterns(const std::vector<std::string>& tokens, bool lookup);
// Phoneme lines to MBROLA phoneme lines. The pitch points of a word: its
// pattern's first digit on its first phoneme, the second on the stressed
// vowel, the third on its last phoneme after the stress; a stressed vowel
// with no vowel or glide after it in the word carries the third digit too,
// late in its duration, so a last stressed syllable rises or falls itself;
// so does the last vowel of a word without stress that ends its phrase
// ("Sim?").
std::vector<std::string> apply_prosody(const std::vector<std::string>& lines,
                                       double duration_factor, double pitch_factor);

// Shortens the silence before the first sound of MBROLA phoneme lines to at
// most max_ms in all: the pauses before the first phoneme share max_ms, in
// order (one left with nothing is dropped; pitch points are kept). A first
// phoneme p or t begins with its silent closure, half its duration, which
// counts too; the first pause keeps at least 1 ms.
void shorten_leading_silence(std::vector<std::string>& lines, int max_ms);

// Class of a key word, or "".
std::string key_class_of(std::string_view word);
// Duration of a phoneme in milliseconds; 100 if it has no entry.
int duration_of(std::string_view phoneme);

// The loaded base pitch and pitch step of a digit (for tests and tools).
int base_pitch();
int pitch_step(int digit);

}  // namespace tts
