// torvelin-tool subcommands of the Portuguese text-to-speech front end:
// normalise a text, find the stressed letter of a word, and print the MBROLA
// phoneme lines of a text. Text arrives and leaves as UTF-8.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/config.h"
#include "platform/text.h"
#include "tools/tool_registry.h"
#include "tts/exceptions.h"
#include "tts/normalise.h"
#include "tts/prosody.h"
#include "tts/rules_file.h"
#include "tts/stress.h"
#include "tts/text.h"
#include "tts/voice.h"

namespace {

// Options shared by the subcommands.
struct tts_options {
  std::string data_root = platform::data_root();  // folder holding tts/portug.*
  double duration = 1.0;                          // duration factor
  double pitch = 1.0;                             // pitch factor
  std::string text;                               // the words after the options
};

// Words after "--" always join the text, even "--data". Before it, an option that lacks its value
// falls through and joins the text too. With factors false, "--duration" and "--pitch" are also
// kept as words. The only failure is a refused factor.
bool parse_options(const std::vector<std::string>& args, tts_options& o, bool factors) {
  bool options_ended = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (!options_ended && a == "--") {
      options_ended = true;
    } else if (options_ended) {
      if (!o.text.empty()) o.text += ' ';
      o.text += a;
    } else if (a == "--data" && i + 1 < args.size()) {
      o.data_root = args[++i];
    } else if (factors && (a == "--duration" || a == "--pitch") && i + 1 < args.size()) {
      char* end = nullptr;
      // An empty value leaves end on the terminating zero, so the check passes it and v > 0 then
      // refuses it.
      double v = std::strtod(args[++i].c_str(), &end);
      // !(v > 0.0) also refuses NaN; for example "0.5" and "10" are taken, while "0", "-1", "12"
      // and "1.5x" are refused.
      if (*end != '\0' || !(v > 0.0) || v > 10.0) {
        std::fprintf(stderr, "torvelin-tool: %s needs a number between 0 and 10\n", a.c_str());
        return false;
      }
      (a == "--duration" ? o.duration : o.pitch) = v;
    } else {
      if (!o.text.empty()) o.text += ' ';
      o.text += a;
    }
  }
  // The text is converted once, after all words are joined, because the tts functions work on
  // Windows-1252 bytes.
  o.text = platform::text_to_w1252(o.text);
  return true;
}

// The line goes back to UTF-8 and is written with fwrite over its whole size, so a zero byte
// inside does not cut it short.
void print_line(const std::string& cp1252) {
  std::string s = platform::w1252_to_utf8(cp1252);
  s += '\n';
  std::fwrite(s.data(), 1, s.size(), stdout);
}

// Loads the five data files of the front end from DATA/tts.
bool load_data(const std::string& root) {
  // Files load in a fixed order and stop at the first failure; accented messages are converted to
  // Windows-1252 before tts_show_error gets them.
  std::string dir = root + "/tts/";
  if (!tts::rules_load(dir + "portug.nrl") || !tts::exceptions_load(dir + "portug.exc")) {
    tts::tts_show_error(platform::utf8_to_w1252("Erro na base de dados de português"));
    return false;
  }
  if (!tts::abbreviations_load(dir + "portug.abr")) {
    tts::tts_show_error("Erro no arquivo de abreviaturas");
    return false;
  }
  if (!tts::prosody_load(dir + "portug.pro") || !tts::diphones_load(dir + "portug.dfn")) {
    tts::tts_show_error(platform::utf8_to_w1252("Erro no arquivo de prosódia"));
    return false;
  }
  return true;
}

int run_normalise(const std::vector<std::string>& args) {
  tts_options o;
  if (!parse_options(args, o, false)) return 2;
  // Normalising needs only the abbreviations file, so the other four are not loaded.
  if (!tts::abbreviations_load(o.data_root + "/tts/portug.abr")) {
    tts::tts_show_error("Erro no arquivo de abreviaturas");
    return 1;
  }
  print_line(tts::normalise_text(o.text));
  return 0;
}

int run_stress(const std::vector<std::string>& args) {
  tts_options o;
  if (!parse_options(args, o, false)) return 2;
  if (o.text.empty()) {
    std::fprintf(stderr, "usage: torvelin-tool stress WORD\n");
    return 2;
  }
  // The code reads pos as 1-based, with 0 or less meaning no stress. For example, "CASA" with pos
  // 2 prints "2 cAsa": "c" + "A" + "sa". With no stress it prints the whole word in lower case.
  int pos = tts::stressed_position(o.text);
  std::string marked = o.text;
  if (pos > 0) marked[pos - 1] = platform::upper_char(marked[pos - 1]);
  std::printf("%d ", pos);
  print_line(platform::lower_text(o.text.substr(0, pos > 0 ? pos - 1 : 0)) +
             (pos > 0 ? std::string(1, marked[pos - 1]) : std::string()) +
             platform::lower_text(o.text.substr(pos > 0 ? pos : 0)));
  return 0;
}

int run_pho(const std::vector<std::string>& args) {
  tts_options o;
  if (!parse_options(args, o, true)) return 2;
  if (!load_data(o.data_root)) return 1;
  const std::vector<std::string> lines = tts::tts_phoneme_lines(o.text, o.duration, o.pitch);
  for (size_t i = 0; i < lines.size(); ++i) {
    // Empty lines are dropped, except a final one. For example, {"a 50", "", "b 60", ""} prints "a
    // 50", "b 60" and one empty line.
    if (lines[i].empty() && i + 1 != lines.size()) continue;
    print_line(lines[i]);
  }
  return 0;
}

TOOL_COMMAND("normalise", "normalise [--data DIR] [--] TEXT", run_normalise);
// stress takes no --data, since it loads no file.
TOOL_COMMAND("stress", "stress [--] WORD", run_stress);
TOOL_COMMAND("pho", "pho [--data DIR] [--duration F] [--pitch F] [--] TEXT", run_pho);

}  // namespace
