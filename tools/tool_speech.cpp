// torvelin-tool subcommands of the built-in voice: show the phoneme string of
// a phrase, and synthesize a phrase into a wave file with the unit database.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/config.h"
#include "speech/diphone_synth.h"
#include "speech/letter_to_sound.h"
#include "tools/tool_registry.h"

namespace {

// Command-line text (UTF-8) to Windows-1252; characters outside it are dropped.
std::string to_cp1252(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if ((c == 0xC2 || c == 0xC3) && i + 1 < utf8.size()) {
      out.push_back(static_cast<char>(((c & 0x1F) << 6) | (utf8[i + 1] & 0x3F)));
      ++i;
    } else {
      while (i + 1 < utf8.size() && (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80) ++i;
    }
  }
  return out;
}

std::string default_data_root() {
  return data_root();
}

// Splits "--data DIR", "--out FILE" from the words of the phrase.
void parse(const std::vector<std::string>& args, std::string& data, std::string& out,
           std::string& phrase) {
  data = default_data_root();
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--data" && i + 1 < args.size()) {
      data = args[++i];
    } else if (args[i] == "--out" && i + 1 < args.size()) {
      out = args[++i];
    } else {
      phrase += (phrase.empty() ? "" : " ") + args[i];
    }
  }
}

int run_phonemes(const std::vector<std::string>& args) {
  std::string data, out, phrase;
  parse(args, data, out, phrase);
  if (!builtin_rules_load(data + "/som/difones/regras.rgr") ||
      !builtin_exceptions_load(data + "/som/difones/portug.exc")) {
    std::fprintf(stderr, "cannot load the rules of %s/som/difones\n", data.c_str());
    return 1;
  }
  std::printf("%s\n", phrase_to_phonemes(to_cp1252(phrase)).c_str());
  return 0;
}

int run_say(const std::vector<std::string>& args) {
  std::string data, out, phrase;
  parse(args, data, out, phrase);
  if (out.empty()) {
    std::fprintf(stderr, "usage: torvelin-tool say-builtin [--data DIR] --out FILE.wav TEXT\n");
    return 2;
  }
  const int rc = synth_start({data + "/som/letras", data + "/som/difones", "difbr"});
  if (rc != kSynthReady) {
    std::fprintf(stderr, "the built-in synthesizer did not start (result %d)\n", rc);
    return 1;
  }
  std::vector<uint8_t> samples;
  synth_set_sink([&samples](const std::vector<uint8_t>& image) {
    samples.insert(samples.end(), image.begin() + 44, image.end());
  });
  synth_set_cut(0, 0, 300);
  const std::string phonemes = phrase_to_phonemes(to_cp1252(phrase));
  synth_speak(phonemes);
  synth_set_sink(nullptr);
  synth_end();
  std::vector<uint8_t> image(44);
  make_wave_header(image.data(), static_cast<uint32_t>(samples.size()), 11025, 1, 8);
  image.insert(image.end(), samples.begin(), samples.end());
  std::ofstream f(out, std::ios::binary);
  f.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  std::printf("%s\n%zu samples\n", phonemes.c_str(), samples.size());
  return f ? 0 : 1;
}

}  // namespace

TOOL_COMMAND("phonemes", "phonemes [--data DIR] TEXT: the built-in voice's phoneme string",
             run_phonemes);
TOOL_COMMAND("say-builtin",
             "say-builtin [--data DIR] --out FILE.wav TEXT: speak with the built-in voice",
             run_say);
