// Text normalisation of the Portuguese text-to-speech: numbers, ordinals,
// decimal marks, minus signs, abbreviations, vowel-less words and symbols are
// rewritten into plain Portuguese words (those of portuguese_words). All
// text is Windows-1252.
#pragma once

#include <string>
#include <string_view>

namespace tts {

// Resets the abbreviation table and loads the file (lines "ABBR = expansion").
// False if the file cannot be opened.
bool abbreviations_load(const std::string& file_name);
// The expansion of the first abbreviation equal to the upper-cased word, or "".
std::string abbreviation_of(std::string_view word);

// The whole rewrite of a text.
std::string normalise_text(std::string_view text);

// Reads the number at pos (a digit) with its ordinal suffix; pos is advanced.
std::string number_at(std::string_view text, size_t& pos);
// Reads the word at pos (a letter), spelling it if it has no vowel; pos is advanced.
std::string word_at(std::string_view text, size_t& pos);

// Character classes of the normalisation.
bool is_letter(char c);
bool is_consonant(char c);

}  // namespace tts
