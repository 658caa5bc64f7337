// sdl_library: the three tables filled at their first use (see sdl_library.h).
#include "platform/sdl_library.h"

#include <mutex>

#include "platform/shared_library.h"

namespace platform {

namespace {

// The three tables and the one opening of each.
struct sdl_libraries {
  sdl2_library sdl2;               // SDL2
  sdl2_ttf_library ttf;            // SDL2_ttf
  fontconfig_library fontconfig;   // fontconfig
  std::once_flag sdl2_once;        // SDL2 opened
  std::once_flag ttf_once;         // SDL2_ttf opened
  std::once_flag fontconfig_once;  // fontconfig opened
};

sdl_libraries& libraries() {
  static sdl_libraries s;
  return s;
}

}  // namespace

#define TORVELIN_LIBRARY_NAME(name) #name,
#define TORVELIN_LIBRARY_TAKE(name) \
  table.name = function_at<decltype(table.name)>(loaded.addresses[i++]);

const sdl2_library& sdl2() {
  sdl_libraries& s = libraries();
  std::call_once(s.sdl2_once, [&table = s.sdl2] {
    static constexpr const char* names[] = {TORVELIN_SDL2_FUNCTIONS(TORVELIN_LIBRARY_NAME)};
    const loaded_library loaded = load_library_functions("libSDL2-2.0.so.0", names);
    table.error = loaded.error;
    if (!loaded.ok) return;
    size_t i = 0;
    TORVELIN_SDL2_FUNCTIONS(TORVELIN_LIBRARY_TAKE)
    table.ready = true;
  });
  return s.sdl2;
}

const sdl2_ttf_library& sdl2_ttf() {
  sdl_libraries& s = libraries();
  std::call_once(s.ttf_once, [&table = s.ttf] {
    static constexpr const char* names[] = {TORVELIN_SDL2_TTF_FUNCTIONS(TORVELIN_LIBRARY_NAME)};
    const loaded_library loaded = load_library_functions("libSDL2_ttf-2.0.so.0", names);
    table.error = loaded.error;
    if (!loaded.ok) return;
    size_t i = 0;
    TORVELIN_SDL2_TTF_FUNCTIONS(TORVELIN_LIBRARY_TAKE)
    table.ready = true;
  });
  return s.ttf;
}

const fontconfig_library& fontconfig() {
  sdl_libraries& s = libraries();
  std::call_once(s.fontconfig_once, [&table = s.fontconfig] {
    static constexpr const char* names[] = {TORVELIN_FONTCONFIG_FUNCTIONS(TORVELIN_LIBRARY_NAME)};
    const loaded_library loaded = load_library_functions("libfontconfig.so.1", names);
    table.error = loaded.error;
    if (!loaded.ok) return;
    size_t i = 0;
    TORVELIN_FONTCONFIG_FUNCTIONS(TORVELIN_LIBRARY_TAKE)
    table.ready = true;
  });
  return s.fontconfig;
}

#undef TORVELIN_LIBRARY_TAKE
#undef TORVELIN_LIBRARY_NAME

}  // namespace platform
