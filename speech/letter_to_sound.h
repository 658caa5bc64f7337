// letter_to_sound: letter-to-sound rules of the built-in synthesizer. Turns a phrase of
// Portuguese text (Windows-1252) into the synthesizer's phoneme string: word
// groups "[unit/unit/...]" produced by a context-sensitive rules file and a
// word exception list, with the stressed vowel of each word in capitals and
// unpronounceable words spelled letter by letter. The rules and exception
// files are read by the text-to-speech parsers (tts/rules_file,
// tts/exceptions) in the built-in voice's format.
#pragma once

#include <string>

namespace speech {

// One word being converted.
struct builtin_word {
  std::string text;       // small letters, accent marks after their vowels (at most 255)
  int vowel_count = 0;    // vowels counted while reading the word
  bool has_mark = false;  // holds an accent mark other than the diaeresis
};

// Empties the rule table (and the exception count) and loads a rules file;
// false when the file cannot be opened.
bool builtin_rules_load(const std::string& file_name);

// Loads and sorts the exception list; false when the file cannot be opened.
bool builtin_exceptions_load(const std::string& file_name);

// Releases every rule and empties the table.
void builtin_rules_free();

// Number of rules and exceptions held (for diagnostics and tests).
int builtin_rule_count();
int builtin_exception_count();

// Squares and moves in coordinate notation rewritten as the letter names and
// digits the speech services say: "e7e8d" -> "é 7 é 8 dê" (in Windows-1252).
// The rest of the text is unchanged, so "e" elsewhere stays a word.
std::string chess_notation_as_letter_names(const std::string& text);

// The whole conversion: phrase -> phoneme string.
std::string phrase_to_phonemes(const std::string& phrase);

// The steps of the conversion, in the order phrase_to_phonemes uses them.
std::string prepare_text(const std::string& text);
// Reads the next word of a prepared text from pos (0-based, advanced past the
// word); false when only spaces remain.
bool next_word(const std::string& text, size_t& pos, builtin_word& word);
void apply_builtin_exception(builtin_word& word);
void mark_stress(builtin_word& word);
bool is_spelled_word(const builtin_word& word);
std::string spell_word(const builtin_word& word);
std::string apply_builtin_rules(const builtin_word& word);

}  // namespace speech
