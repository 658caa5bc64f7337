// The Portuguese word data of both voices, kept apart from the engines that
// use it: number words and ordinals, letter and symbol names, weekdays and
// months as tables, and the numbers composed from them. All text is
// Windows-1252.
#pragma once

#include <cstdint>
#include <string>

namespace tts {

// How number words are spelled: as written ("três", "cinqüenta"), or as the
// built-in voice's recorded word sounds are named ("tres", "cinquenta").
enum class number_spelling { written, sound_names };

// A cardinal number in words (1234 -> "mil e duzentos e trinta e quatro");
// only the last 15 digits are read. Feminine counts a feminine noun: "uma",
// "duas" and the hundreds in "-as" ("duzentas e duas"); millions and above
// stay masculine.
std::string cardinal_words(std::uint64_t value, number_spelling spelling = number_spelling::written,
                           bool feminine = false);
// One group of three digit characters in words ("000" -> ""), feminine as
// cardinal_words.
std::string three_digit_words(char h, char t, char u,
                              number_spelling spelling = number_spelling::written,
                              bool feminine = false);
// An ordinal number in words below 2000 (cardinal words from 2000 on);
// feminine replaces the last letter of each word by "a".
std::string ordinal_words(std::uint64_t value, bool feminine);

// The spoken name of one character for the Portuguese voice, or "" if it has
// none.
std::string symbol_name(char c);
// The name of a letter a..z as the built-in voice says it ("b" -> "bê"); ""
// for any other character.
std::string letter_name(char letter);

// The name of a weekday, 0 = Sunday ("Domingo"), and of a month, 1..12
// ("Janeiro"), in plain letters as the recorded sounds are named ("Terca",
// "Marco"); "" outside the range.
std::string weekday_name(int weekday);
std::string month_name(int month);

}  // namespace tts
