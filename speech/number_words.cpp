// number_words: numbers in words (see number_words.h).
#include "speech/number_words.h"

#include <cstdio>
#include <sstream>

#include "platform/regular_file.h"
#include "speech/diphone_synth.h"
#include "tts/portuguese_words.h"

namespace speech {

namespace {

// The module's state: where joined images go.
struct number_words_state {
  // When this is left empty, speak_number_words drops every image instead of playing it.
  number_player player;  // plays an image and waits for it
};

number_words_state g_number_words;

// Builds a playable wave image by putting a 44-byte 11025 Hz mono 8-bit header in front of the
// samples, so the sample count equals the byte count: 30000 samples make a 30044-byte image.
std::vector<uint8_t> image_of(const std::vector<uint8_t>& samples) {
  std::vector<uint8_t> image(44 + samples.size());
  make_wave_header(image.data(), static_cast<uint32_t>(samples.size()), 11025, 1, 8);
  std::copy(samples.begin(), samples.end(), image.begin() + 44);
  return image;
}

}  // namespace

void number_set_player(number_player player) {
  g_number_words.player = std::move(player);
}

std::string number_words(int32_t n) {
  // Every n at or below zero, negatives included, is said as "zero".
  if (n <= 0) return "zero";
  return tts::cardinal_words(static_cast<uint64_t>(n), tts::number_spelling::sound_names);
}

std::vector<std::string> number_sound_names(const std::string& words, bool feminine) {
  std::vector<std::string> names;
  std::istringstream in(words);
  std::string word;
  while (in >> word) {
    // Letters with a tilde become their plain vowels, so "milhões" gives "_milhoes", which is
    // already 8 characters.
    for (char& c : word) {
      if (c == '\xE3') c = 'a';
      if (c == '\xF5') c = 'o';
    }
    // Without this, the 8-character cut would turn "_dezessete" into "_dezesse".
    if (word == "dezessete") word = "dezeset";
    names.push_back(("_" + word).substr(0, 8));
  }
  // Only the last word changes: feminine "vinte e um" ends in "_uma".
  if (feminine && !names.empty()) {
    if (names.back() == "_um") names.back() = "_uma";
    if (names.back() == "_dois") names.back() = "_duas";
  }
  return names;
}

std::vector<std::vector<uint8_t>> join_word_sounds(const std::string& letters_folder,
                                                   const std::vector<std::string>& names) {
  std::vector<std::vector<uint8_t>> images;
  std::vector<uint8_t> buffer;
  for (const auto& name : names) {
    FILE* f =
        platform::open_regular_file(letters_folder + name + ".wav", platform::file_limit::sound);
    if (!f) continue;
    std::vector<uint8_t> data;
    if (std::fseek(f, 0, SEEK_END) == 0) {
      const long size = std::ftell(f);
      // A file of 44 bytes or less, or a failed seek, contributes no samples; a read is capped at
      // number_image_samples, and a short read shrinks the data to what was read.
      if (size > 44 && std::fseek(f, 44, SEEK_SET) == 0) {
        data.resize(std::min<size_t>(static_cast<size_t>(size - 44), number_image_samples));
        data.resize(std::fread(data.data(), 1, data.size(), f));
      }
    }
    std::fclose(f);
    // Closes the current image before it would pass the limit: a 25000-sample buffer followed by
    // an 8000-sample sound gives one 25000-sample image, and the next image starts with those
    // 8000.
    if (buffer.size() + data.size() > number_image_samples) {
      if (!buffer.empty()) images.push_back(image_of(buffer));
      buffer.clear();
    }
    buffer.insert(buffer.end(), data.begin(), data.end());
  }
  if (!buffer.empty()) images.push_back(image_of(buffer));
  return images;
}

void speak_number_words(const std::string& words, bool feminine) {
  const auto images = join_word_sounds(synth_letters_folder(), number_sound_names(words, feminine));
  for (const auto& image : images) {
    if (g_number_words.player) g_number_words.player(image);
  }
}

}  // namespace speech
