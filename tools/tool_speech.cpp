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
  return platform::data_root();
}

// Splits "--data DIR", "--out FILE" from the words of the phrase.
void parse(const std::vector<std::string>& args, std::string& data, std::string& out,
           std::string& phrase) {
  data = default_data_root();
  bool options_ended = false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (!options_ended && args[i] == "--") {
      options_ended = true;
    } else if (options_ended) {
      phrase += (phrase.empty() ? "" : " ") + args[i];
    } else if (args[i] == "--data" && i + 1 < args.size()) {
      data = args[++i];
    } else if (args[i] == "--out" && i + 1 < args.size()) {
      out = args[++i];
    } else {
      phrase += (phrase.empty() ? "" : " ") + args[i];
    }
  }
}

bool load_rules(const std::string& data) {
  if (speech::builtin_rules_load(data + "/som/difones/regras.rgr") &&
      speech::builtin_exceptions_load(data + "/som/difones/portug.exc"))
    return true;
  std::fprintf(stderr, "cannot load the rules of %s/som/difones\n", data.c_str());
  return false;
}

// The phoneme string of a text as the speech services give it to the
// synthesizer (squares and moves read as letter names and numbers).
std::string text_phonemes(const std::string& text) {
  return speech::phrase_to_phonemes(speech::chess_notation_as_letter_names(to_cp1252(text)));
}

int run_phonemes(const std::vector<std::string>& args) {
  std::string data, out, phrase;
  parse(args, data, out, phrase);
  if (!load_rules(data)) return 1;
  std::printf("%s\n", text_phonemes(phrase).c_str());
  return 0;
}

// Says the text through the speech services into the wave file, exactly as
// "speak --audio-capture" does (same words, numbers, marks and pauses).
int run_say(const std::vector<std::string>& args) {
  std::string data, out, phrase;
  parse(args, data, out, phrase);
  if (out.empty() || phrase.empty()) {
    std::fprintf(stderr, "usage: torvelin-tool say-builtin [--data DIR] --out FILE.wav TEXT\n");
    return 2;
  }
  if (!load_rules(data)) return 1;
  const std::string phonemes = text_phonemes(phrase);
  speech::builtin_rules_free();
  tool::command_fn speak = nullptr;
  for (const tool::command& c : tool::commands())
    if (std::string(c.name) == "speak") speak = c.run;
  if (speak == nullptr) return 1;
  const int rc = speak({"--data", data, "--audio-capture", out, phrase});
  if (rc != 0) return rc;
  std::ifstream f(out, std::ios::binary | std::ios::ate);
  const long long bytes = f ? static_cast<long long>(f.tellg()) : 0;
  std::printf("%s\n%lld samples\n", phonemes.c_str(), bytes > 44 ? bytes - 44 : 0);
  return f ? 0 : 1;
}

}  // namespace

TOOL_COMMAND("phonemes", "phonemes [--data DIR] [--] TEXT: the built-in voice's phoneme string",
             run_phonemes);
TOOL_COMMAND("say-builtin",
             "say-builtin [--data DIR] --out FILE.wav [--] TEXT: speak with the built-in voice",
             run_say);
