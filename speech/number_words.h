// number_words: numbers in Brazilian Portuguese words, said with recorded word
// sounds of the letters folder joined into one continuous wave image.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace speech {

// Plays one wave image and waits for its end (the speech services set it to
// their play_image_and_wait; none set: the image is dropped).
using number_player = std::function<void(const std::vector<uint8_t>& image)>;
void number_set_player(number_player player);

// Largest number of samples joined into one image.
constexpr size_t number_image_samples = 30000;

// The Portuguese words of n, 0 <= n <= 2147483647, in Windows-1252
// ("dois mil e trezentos e quarenta e cinco"); a negative n gives "zero".
std::string number_words(int32_t n);

// The sound names (no folder, no ".wav") of the words of a words text, in
// order: "_" and the word without its tildes, cut to 8 characters;
// "dezessete" is "_dezeset"; feminine turns a last "_um"/"_dois" into
// "_uma"/"_duas".
std::vector<std::string> number_sound_names(const std::string& words, bool feminine);

// Joins the sounds of the letters folder named by names into wave images of
// 11025 Hz mono 8-bit: each file's data after its 44-byte header, appended in
// order; a sound that cannot be opened is skipped; a new image starts when
// the next sound would pass 30000 samples.
std::vector<std::vector<uint8_t>> join_word_sounds(const std::string& letters_folder,
                                                   const std::vector<std::string>& names);

// Says a words text with the word sounds of the synthesizer's letters folder.
void speak_number_words(const std::string& words, bool feminine);

}  // namespace speech
