// sdl_library: the three tables filled at their first use (see sdl_library.h).
#include "platform/sdl_library.h"

#include <mutex>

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

const sdl2_library& sdl2() {
  sdl_libraries& s = libraries();
  std::call_once(s.sdl2_once, [&s] {
    TORVELIN_FILL_LIBRARY_TABLE(s.sdl2, "libSDL2-2.0.so.0", TORVELIN_SDL2_FUNCTIONS);
  });
  return s.sdl2;
}

const sdl2_ttf_library& sdl2_ttf() {
  sdl_libraries& s = libraries();
  std::call_once(s.ttf_once, [&s] {
    TORVELIN_FILL_LIBRARY_TABLE(s.ttf, "libSDL2_ttf-2.0.so.0", TORVELIN_SDL2_TTF_FUNCTIONS);
  });
  return s.ttf;
}

const fontconfig_library& fontconfig() {
  sdl_libraries& s = libraries();
  std::call_once(s.fontconfig_once, [&s] {
    TORVELIN_FILL_LIBRARY_TABLE(s.fontconfig, "libfontconfig.so.1", TORVELIN_FONTCONFIG_FUNCTIONS);
  });
  return s.fontconfig;
}

}  // namespace platform
