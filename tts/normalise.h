// Text normalisation of the Portuguese text-to-speech: numbers, ordinals,
// decimal marks, minus signs, abbreviations, vowel-less words and symbols are
// rewritten into plain Portuguese words. All text is Windows-1252.
#pragma once

#include <cstdint>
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

// The spoken name of one character, or "" if it has none.
std::string symbol_name(char c);
// A cardinal number in words (e.g. 1234 -> "mil e duzentos e trinta e quatro").
std::string cardinal_words(std::uint64_t value);
// An ordinal number in words; feminine replaces the last letter of each word.
std::string ordinal_words(std::uint64_t value, bool feminine);
// One group of three digit characters in words ("000" -> "").
std::string three_digit_words(char h, char t, char u);
// Reads the number at pos (a digit) with its ordinal suffix; pos is advanced.
std::string number_at(std::string_view text, size_t& pos);
// Reads the word at pos (a letter), spelling it if it has no vowel; pos is advanced.
std::string word_at(std::string_view text, size_t& pos);

// Character classes of the normalisation.
bool is_letter(char c);
bool is_consonant(char c);

}  // namespace tts
