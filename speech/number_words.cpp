// number_words: numbers in words (see number_words.h).
#include "speech/number_words.h"

#include <cstdio>
#include <sstream>

#include "speech/diphone_synth.h"

namespace {

// The module's state: where joined images go.
struct lenum_state {
  number_player player;  // plays an image and waits for it
};

lenum_state g_lenum;

const char* const kUnits[10] = {"zero",  "um",   "dois", "tres", "quatro",
                                "cinco", "seis", "sete", "oito", "nove"};
const char* const kTeens[10] = {"dez",    "onze",      "doze",      "treze",   "quatorze",
                                "quinze", "dezesseis", "dezessete", "dezoito", "dezenove"};
const char* const kTens[10] = {"",          "",         "vinte",   "trinta",  "quarenta",
                               "cinquenta", "sessenta", "setenta", "oitenta", "noventa"};
const char* const kHundreds[10] = {
    "",           "cento",      "duzentos",   "trezentos",  "quatrocentos",
    "quinhentos", "seiscentos", "setecentos", "oitocentos", "novecentos"};
// Scale words of groups 1..5 (trillions to units), singular and plural.
const char* const kScaleOne[5] = {"trilh\xE3o ", "bilh\xE3o ", "milh\xE3o ", "mil ", ""};
const char* const kScaleMany[5] = {
    "trilh\xF5"
    "es ",
    "bilh\xF5"
    "es ",
    "milh\xF5"
    "es ",
    "mil ", ""};

// Words of one group of three digits.
std::string group_words(const std::string& g) {
  if (g == "000") return "";
  if (g == "100") return "cem";
  const int h = g[0] - '0', t = g[1] - '0', u = g[2] - '0';
  std::string out;
  if (h != 0) {
    out += kHundreds[h];
    if (t == 0 && u == 0) return out;
    out += " e ";
  }
  if (t == 1) return out + kTeens[u];
  if (t != 0) {
    out += kTens[t];
    if (u == 0) return out;
    out += " e ";
  }
  if (u != 0) out += kUnits[u];
  return out;
}

std::vector<uint8_t> image_of(const std::vector<uint8_t>& samples) {
  std::vector<uint8_t> image(44 + samples.size());
  make_wave_header(image.data(), static_cast<uint32_t>(samples.size()), 11025, 1, 8);
  std::copy(samples.begin(), samples.end(), image.begin() + 44);
  return image;
}

}  // namespace

void number_set_player(number_player player) {
  g_lenum.player = std::move(player);
}

std::string number_words(int32_t n) {
  if (n <= 0) return "zero";
  std::string digits = std::string(14, '0') + std::to_string(n);
  digits = digits.substr(digits.size() - 15);
  std::string parts[5];
  int last = -1;
  for (int i = 0; i < 5; ++i) {
    const std::string g = digits.substr(3 * i, 3);
    parts[i] = group_words(g);
    if (g != "000" && kScaleOne[i][0] != '\0') {
      parts[i] += " ";
      parts[i] += g == "001" ? kScaleOne[i] : kScaleMany[i];
    }
    if (!parts[i].empty()) last = i;
  }
  std::string result;
  bool earlier = false;
  for (int i = 0; i < 5; ++i) {
    if (parts[i].empty()) continue;
    if (i == last && earlier) result += "e ";
    result += parts[i];
    earlier = true;
  }
  if (result.rfind("um mil", 0) == 0 && result.rfind("um milh", 0) != 0) result.erase(0, 3);
  return result;
}

std::vector<std::string> number_sound_names(const std::string& words, bool feminine) {
  std::vector<std::string> names;
  std::istringstream in(words);
  std::string word;
  while (in >> word) {
    for (char& c : word) {
      if (c == '\xE3') c = 'a';
      if (c == '\xF5') c = 'o';
    }
    if (word == "dezessete") word = "dezeset";
    names.push_back(("_" + word).substr(0, 8));
  }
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
    FILE* f = std::fopen((letters_folder + name + ".wav").c_str(), "rb");
    if (!f) continue;
    std::vector<uint8_t> data;
    if (std::fseek(f, 0, SEEK_END) == 0) {
      const long size = std::ftell(f);
      if (size > 44 && std::fseek(f, 44, SEEK_SET) == 0) {
        data.resize(std::min<size_t>(static_cast<size_t>(size - 44), kNumberImageSamples));
        data.resize(std::fread(data.data(), 1, data.size(), f));
      }
    }
    std::fclose(f);
    if (buffer.size() + data.size() > kNumberImageSamples) {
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
    if (g_lenum.player) g_lenum.player(image);
  }
}
