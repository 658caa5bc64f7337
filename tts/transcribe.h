// The word loop of the Portuguese text-to-speech: patterned tokens become
// phoneme names, one per line, with the stress mark, pause names for
// punctuation, and the joining of words across word boundaries.
#pragma once

#include <string>
#include <vector>

namespace tts {

// Appends the phoneme lines of the upper-case word and the closing empty line;
// stressed is the 1-based stressed position (0 or less: no stress mark).
void apply_rules(const std::string& word, int stressed, std::vector<std::string>& list);
// Patterned token lines ("555|casa") to the phoneme list.
std::vector<std::string> words_to_phonemes(const std::vector<std::string>& tokens);
// Rewrites a word-final "r2" into "r" and "s2" into "z" before a vowel
// (the next word's first phoneme, its stress mark and "¨" mark ignored).
void join_words(std::vector<std::string>& list);

}  // namespace tts
