// Stress of Portuguese words from their spelling alone, and the short list of
// function words that are never stressed.
#pragma once

#include <string_view>

namespace tts {

// 1-based position of the stressed vowel of a word (any case), or 0 if the
// word has no vowel or no decision is reached.
int stressed_position(std::string_view word);

// True for upper-case words of at most two characters and for POR, DAS, DOS,
// COM, NÃO and SIM.
bool is_unstressed_word(std::string_view upper_word);

}  // namespace tts
