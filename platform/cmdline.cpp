// Console options and the choice of the display backend (see cmdline.h).
#include "platform/cmdline.h"

#include <cstdio>
#include <cstdlib>

#include "platform/config.h"

namespace platform {

namespace {
// Module state: the options of this run.
console_options current;

// True only when the variable exists and is non-empty, so an exported but empty DISPLAY counts as
// unset.
bool env_set(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// Gives the window backend, or null with the reason in *why; why must not be null. In a build
// without the window display, nothing is tried and the reason is fixed text.
std::unique_ptr<display_backend> try_window(std::string* why) {
#ifdef TORVELIN_HAVE_DISPLAY_WINDOW
  return display_window_create(why);
#else
  *why = "the window display is not part of this build";
  return nullptr;
#endif
}

// Terminal counterpart of try_window, with the same contract: null with the reason in *why.
std::unique_ptr<display_backend> try_terminal(std::string* why) {
#ifdef TORVELIN_HAVE_DISPLAY_TERMINAL
  return display_terminal_create(why);
#else
  *why = "the terminal display is not part of this build";
  return nullptr;
#endif
}
// Whether the option has a line in option_lines ("-h" stands for --help).
bool has_option_line(const std::string& a, bool allow_help) {
  // "-h" is looked up under "--help", so the short form shares that line and its program_only
  // flag.
  const std::string name = a == "-h" ? "--help" : a;
  for (const option_line& o : option_lines()) {
    // A program_only option counts as known only when allow_help. Otherwise it is refused as
    // unknown, like an option with no line at all.
    if (name == o.name) return allow_help || !o.program_only;
  }
  return false;
}
}  // namespace

int parse_console_options(const std::vector<std::string>& args, bool allow_rest, bool allow_help,
                          console_options& o, std::string& error, std::string* error_pt) {
  // The output is reset first, so fields from an earlier parse never survive into this one, even
  // when parsing fails.
  o = console_options{};
  // The one-line refusal, in English and in Portuguese.
  auto refuse = [&](const std::string& english, const std::string& portuguese) {
    // error is always set; the Portuguese copy is written only when the caller asked for one.
    error = english;
    if (error_pt != nullptr) *error_pt = portuguese;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next word as the option's value and moves i past it, so that word is never parsed
    // as an option. For example, "--keys --help" stores "--help" as the key file.
    auto value = [&](std::string& into) {
      // A value option given as the last word has nothing to take, so it is refused.
      if (i + 1 >= args.size()) {
        refuse("option " + a + " needs a value", "a op\u00e7\u00e3o " + a + " precisa de um valor");
        return false;
      }
      into = args[++i];
      return true;
    };
    // Every dash word is screened before the chain below. "-" passes, and "--" passes when
    // allow_rest. Any other dash word without a usable line in option_lines is refused here; for
    // example, "--fen x" with allow_help false gives "unknown option --fen".
    if (a.size() > 1 && a[0] == '-' && a != "-" && !(allow_rest && a == "--") &&
        !has_option_line(a, allow_help)) {
      refuse("unknown option " + a, "op\u00e7\u00e3o desconhecida: " + a);
      return 2;
    }
    // Display flags overwrite one another, so the last one wins: "--window --headless" ends
    // headless.
    if (a == "--window") {
      o.display = display_choice::window;
    } else if (a == "--terminal") {
      o.display = display_choice::terminal;
    } else if (a == "--headless") {
      o.display = display_choice::headless;
    } else if (a == "--keys") {
      if (!value(o.keys_file)) return 2;
    } else if (a == "--screen-dump") {
      if (!value(o.screen_dump_file)) return 2;
    } else if (a == "--speech-log") {
      if (!value(o.speech_log_file)) return 2;
    } else if (a == "--audio-capture") {
      if (!value(o.audio_capture_file)) return 2;
    } else if (a == "--no-sound") {
      o.no_sound = true;
    } else if (a == "--braille") {
      o.braille = braille_choice::on;
    } else if (a == "--no-braille") {
      o.braille = braille_choice::off;
    } else if (a == "--data") {
      if (!value(o.data_dir)) return 2;
    } else if (allow_help && a == "--fen") {
      if (!value(o.fen)) return 2;
    } else if (allow_help && a == "--lichess-token-file") {
      if (!value(o.lichess_token_file)) return 2;
    } else if (a == "--voice") {
      if (!value(o.voice)) return 2;
      // Only these four voice names pass; any other makes the whole parse fail with 2.
      if (o.voice != "builtin" && o.voice != "portugues" && o.voice != "espeak" &&
          o.voice != "speechd") {
        refuse("--voice takes builtin, portugues, espeak or speechd, not " + o.voice,
               "--voice aceita builtin, portugues, espeak ou speechd, n\u00e3o " + o.voice);
        return 2;
      }
    } else if (allow_rest && a == "--") {
      // Every word after "--" is copied into rest as it stands, even one that looks like an
      // option, and parsing stops there.
      o.rest.insert(o.rest.end(), args.begin() + static_cast<long>(i) + 1, args.end());
      break;
    } else if (allow_help && (a == "--help" || a == "-h")) {
      o.help = true;
    } else if (allow_help && a == "--version") {
      o.version = true;
    } else if (allow_rest && (a.empty() || a[0] != '-' || a == "-")) {
      o.rest.push_back(a);
    } else {
      // Without allow_rest, a plain word or a lone "-" ends here and is refused as an unexpected
      // argument.
      if (a.size() > 1 && a[0] == '-') {
        refuse("unknown option " + a, "op\u00e7\u00e3o desconhecida: " + a);
      } else {
        refuse("unexpected argument " + a, "argumento inesperado: " + a);
      }
      return 2;
    }
  }
  // 0 means every word was consumed; rest may still be empty.
  return 0;
}

int parse_program_options(const std::vector<std::string>& args, console_options& options,
                          std::FILE* out, std::FILE* err) {
  std::string error;
  std::string error_pt;
  // No plain words are allowed, but --fen, --help and --version are. Only the Portuguese message
  // is printed.
  if (parse_console_options(args, false, true, options, error, &error_pt) != 0) {
    std::fprintf(err, "torvelin: %s (veja torvelin --help)\n", error_pt.c_str());
    return 2;
  }
  // --help is checked before --version, so it wins when both are given. Either one ends the
  // program with 0, whatever other options were parsed.
  if (options.help) {
    std::fprintf(out, "%s", program_usage().c_str());
    return 0;
  }
  if (options.version) {
    std::fprintf(out, "torvelin %s\n", TORVELIN_VERSION);
    return 0;
  }
  // -1 tells the caller to go on with the options that were filled in.
  return -1;
}

const console_options& current_console_options() {
  return current;
}

void apply_console_options(const console_options& options) {
  // This stored copy is what current_console_options returns. config_start runs first, so the
  // start folder is fixed before the data root changes.
  current = options;
  config_start();
  // An empty data_dir leaves the data root unchanged; only a non-empty --data replaces it.
  if (!options.data_dir.empty()) config_set_data_root(options.data_dir);
}

display_choice resolve_display_choice(const console_options& o) {
  if (o.display != display_choice::automatic) return o.display;
  // A key script with no forced backend means a scripted run, so headless is chosen even on a
  // desktop.
  if (!o.keys_file.empty()) return display_choice::headless;
  // Either variable set picks the window; for example, a remote shell with neither set gets the
  // terminal.
  if (env_set("DISPLAY") || env_set("WAYLAND_DISPLAY")) return display_choice::window;
  return display_choice::terminal;
}

std::unique_ptr<display_backend> create_display(const console_options& o) {
  const display_choice choice = resolve_display_choice(o);
  std::string why;
  if (choice == display_choice::window) {
    if (auto d = try_window(&why)) return d;
    std::fprintf(stderr, "torvelin: no window display (%s); using the terminal\n", why.c_str());
  }
  // The window test in this condition lets a failed window fall through to the terminal, while a
  // headless choice skips both attempts. why is cleared so that the window's reason cannot appear
  // in the terminal message.
  if (choice == display_choice::window || choice == display_choice::terminal) {
    why.clear();
    if (auto d = try_terminal(&why)) return d;
    std::fprintf(stderr, "torvelin: no terminal display (%s); running headless\n", why.c_str());
  }
  // Reached for a headless choice or when both other backends failed; the headless backend is
  // returned unchecked.
  return display_headless_create();
}

std::unique_ptr<display_backend> create_display_after(const std::string& failed) {
  // Only "window" gets a terminal retry; any other name, "terminal" included, goes straight to
  // headless.
  if (failed == "window") {
    std::string why;
    if (auto d = try_terminal(&why)) {
      std::fprintf(stderr, "torvelin: using the terminal\n");
      return d;
    }
    std::fprintf(stderr, "torvelin: no terminal display (%s); running headless\n", why.c_str());
    return display_headless_create();
  }
  std::fprintf(stderr, "torvelin: running headless\n");
  return display_headless_create();
}

const std::vector<option_line>& option_lines() {
  // The order here is the order of both usage texts. Entries marked true are accepted only with
  // allow_help and are left out of the English usage.
  static const std::vector<option_line> lines = {
      {"--window", "", "", "show the console in a window", "mostra o jogo numa janela", false},
      {"--terminal", "", "", "show the console in this terminal", "mostra o jogo neste terminal",
       false},
      {"--headless", "", "", "no screen (keys from --keys)",
       "roda sem tela (as teclas v\u00eam de --keys)", false},
      {"--keys", "FILE", "ARQUIVO", "type the keys of a key script",
       "digita as teclas de um roteiro de teclas", false},
      {"--screen-dump", "FILE", "ARQUIVO", "write the screen at <Dump> and at the end",
       "grava a tela quando o roteiro pede (Dump) e no fim", false},
      {"--speech-log", "FILE", "ARQUIVO", "write one line per speech event",
       "grava uma linha para cada fala", false},
      {"--audio-capture", "FILE", "ARQUIVO", "record every sound played into a WAV file",
       "grava todo som tocado num arquivo WAV", false},
      {"--no-sound", "", "", "play no sound", "n\u00e3o toca som nenhum", false},
      {"--braille", "", "", "use the braille display (brltty) in this run",
       "usa a linha braille (brltty) desta vez", false},
      {"--no-braille", "", "", "leave the braille display alone in this run",
       "n\u00e3o usa a linha braille desta vez", false},
      {"--data", "DIR", "PASTA", "the data folder", "usa esta pasta de dados em vez da instalada",
       false},
      {"--voice", "V", "V", "the voice: builtin, portugues, espeak or speechd",
       "a voz desta vez: builtin, portugues, espeak ou speechd", false},
      {"--fen", "FEN", "FEN", "start the game from this position",
       "come\u00e7a o jogo na posi\u00e7\u00e3o FEN dada", true},
      {"--lichess-token-file", "FILE", "ARQUIVO", "read the lichess token from this file",
       "l\u00ea o token do lichess deste arquivo (para jogar online)", true},
      {"--help", "", "", "this text", "mostra este texto e termina", true},
      {"--version", "", "", "the version", "mostra a vers\u00e3o e termina", true},
  };
  return lines;
}

namespace {
// "  --name VALUE" padded to the column of the explanations.
std::string option_head(const char* name, const char* value) {
  // Example: name "--keys" with value "FILE" gives "  --keys FILE" (13 characters), padded with 13
  // spaces to column 26. A head of 26 characters or more gets a single space, so the explanation
  // never touches it.
  std::string head = std::string("  ") + name + (*value ? std::string(" ") + value : "");
  const size_t column = 26;
  head += head.size() < column ? std::string(column - head.size(), ' ') : " ";
  return head;
}
}  // namespace

const char* console_options_usage() {
  // Built once, on the first call, and kept in a static, so the returned pointer stays valid for
  // the rest of the run.
  static const std::string text = [] {
    std::string t;
    for (const option_line& o : option_lines()) {
      if (!o.program_only) t += option_head(o.name, o.value) + o.english + "\n";
    }
    return t;
  }();
  return text.c_str();
}

std::string program_usage() {
  std::string t =
      "uso: torvelin [OP\u00c7\u00d5ES]\n"
      "Xadrez falado para pessoas cegas e com baixa vis\u00e3o.\n"
      "Op\u00e7\u00f5es:\n";
  for (const option_line& o : option_lines()) {
    // Unlike the English text, this lists every option, program_only ones included, with the
    // Portuguese value names.
    t += option_head(o.name, o.value_pt) + o.portuguese + "\n";
  }
  return t;
}

}  // namespace platform
