// Console options and the choice of the display backend (see cmdline.h).
#include "platform/cmdline.h"

#include <cstdio>
#include <cstdlib>

#include "platform/config.h"

namespace {
// Module state: the options of this run.
console_options current;

bool env_set(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

std::unique_ptr<display_backend> try_window(std::string* why) {
#ifdef TORVELIN_HAVE_DISPLAY_WINDOW
  return display_window_create(why);
#else
  *why = "the window display is not part of this build";
  return nullptr;
#endif
}

std::unique_ptr<display_backend> try_terminal(std::string* why) {
#ifdef TORVELIN_HAVE_DISPLAY_TERMINAL
  return display_terminal_create(why);
#else
  *why = "the terminal display is not part of this build";
  return nullptr;
#endif
}
}  // namespace

int parse_console_options(const std::vector<std::string>& args, bool allow_rest, bool allow_help,
                          console_options& o, std::string& error) {
  o = console_options{};
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) {
        error = "option " + a + " needs a value";
        return false;
      }
      into = args[++i];
      return true;
    };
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
    } else if (a == "--data") {
      if (!value(o.data_dir)) return 2;
    } else if (allow_help && a == "--fen") {
      if (!value(o.fen)) return 2;
    } else if (a == "--voice") {
      if (!value(o.voice)) return 2;
      if (o.voice != "builtin" && o.voice != "portugues" && o.voice != "espeak" &&
          o.voice != "speechd") {
        error = "--voice takes builtin, portugues, espeak or speechd, not " + o.voice;
        return 2;
      }
    } else if (allow_rest && a == "--") {
      o.rest.insert(o.rest.end(), args.begin() + static_cast<long>(i) + 1, args.end());
      break;
    } else if (allow_help && (a == "--help" || a == "-h")) {
      o.help = true;
    } else if (allow_help && a == "--version") {
      o.version = true;
    } else if (allow_rest && (a.empty() || a[0] != '-' || a == "-")) {
      o.rest.push_back(a);
    } else {
      error = (a.size() > 1 && a[0] == '-' ? "unknown option " : "unexpected argument ") + a;
      return 2;
    }
  }
  return 0;
}

int parse_program_options(const std::vector<std::string>& args, console_options& options,
                          std::FILE* out, std::FILE* err) {
  std::string error;
  if (parse_console_options(args, false, true, options, error) != 0) {
    std::fprintf(err, "torvelin: %s (try torvelin --help)\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::fprintf(out,
                 "usage: torvelin [OPTIONS]\n%s"
                 "  --fen FEN           começa o jogo na posição FEN dada\n"
                 "  --help              this text\n"
                 "  --version           the version\n",
                 console_options_usage());
    return 0;
  }
  if (options.version) {
    std::fprintf(out, "torvelin %s\n", TORVELIN_VERSION);
    return 0;
  }
  return -1;
}

const console_options& current_console_options() {
  return current;
}

void apply_console_options(const console_options& options) {
  current = options;
  config_start();
  if (!options.data_dir.empty()) config_set_data_root(options.data_dir);
}

display_choice resolve_display_choice(const console_options& o) {
  if (o.display != display_choice::automatic) return o.display;
  if (!o.keys_file.empty()) return display_choice::headless;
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
  if (choice == display_choice::window || choice == display_choice::terminal) {
    why.clear();
    if (auto d = try_terminal(&why)) return d;
    std::fprintf(stderr, "torvelin: no terminal display (%s); running headless\n", why.c_str());
  }
  return display_headless_create();
}

std::unique_ptr<display_backend> create_display_after(const std::string& failed) {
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

const char* console_options_usage() {
  return "  --window            show the console in a window\n"
         "  --terminal          show the console in this terminal\n"
         "  --headless          no screen (keys from --keys)\n"
         "  --keys FILE         type the keys of a key script\n"
         "  --screen-dump FILE  write the screen at <Dump> and at the end\n"
         "  --speech-log FILE   write one line per speech event\n"
         "  --audio-capture FILE  record every sound played into a WAV file\n"
         "  --no-sound          play no sound\n"
         "  --data DIR          the data folder\n"
         "  --voice V           the voice: builtin, portugues, espeak or speechd\n";
}
