// sdl_library: SDL2, SDL2_ttf and fontconfig, opened at their first use
// (platform/shared_library) by the window backend and SDL's sound output,
// never at program start: a run in the terminal, headless or into a capture
// file loads none of them (with X11, Wayland, PulseAudio and ALSA behind
// SDL2, the largest share of the programs' start-up). Each table holds one
// pointer per function the two backends call, typed as in the library's
// header; a library that cannot be opened leaves its table not ready, with
// the loader's text, and the backend fails as when SDL cannot start.
#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <string>

#include "platform/shared_library.h"

namespace platform {

// The functions of SDL2 the window and the sound output call.
#define TORVELIN_SDL2_FUNCTIONS(X)  \
  X(SDL_AudioStreamFlush)           \
  X(SDL_AudioStreamGet)             \
  X(SDL_AudioStreamPut)             \
  X(SDL_CloseAudioDevice)           \
  X(SDL_CreateRGBSurfaceWithFormat) \
  X(SDL_CreateRenderer)             \
  X(SDL_CreateTexture)              \
  X(SDL_CreateTextureFromSurface)   \
  X(SDL_CreateWindow)               \
  X(SDL_DestroyRenderer)            \
  X(SDL_DestroyTexture)             \
  X(SDL_DestroyWindow)              \
  X(SDL_FreeAudioStream)            \
  X(SDL_FreeSurface)                \
  X(SDL_GetAudioDeviceStatus)       \
  X(SDL_GetClipboardText)           \
  X(SDL_GetDisplayUsableBounds)     \
  X(SDL_GetError)                   \
  X(SDL_GetModState)                \
  X(SDL_GetRendererOutputSize)      \
  X(SDL_GetWindowFlags)             \
  X(SDL_HasClipboardText)           \
  X(SDL_InitSubSystem)              \
  X(SDL_LockAudioDevice)            \
  X(SDL_MixAudioFormat)             \
  X(SDL_NewAudioStream)             \
  X(SDL_OpenAudioDevice)            \
  X(SDL_PauseAudioDevice)           \
  X(SDL_PollEvent)                  \
  X(SDL_PushEvent)                  \
  X(SDL_QuitSubSystem)              \
  X(SDL_RaiseWindow)                \
  X(SDL_RegisterEvents)             \
  X(SDL_RenderClear)                \
  X(SDL_RenderCopy)                 \
  X(SDL_RenderFillRect)             \
  X(SDL_RenderPresent)              \
  X(SDL_RenderReadPixels)           \
  X(SDL_RenderSetClipRect)          \
  X(SDL_RWFromFile)                 \
  X(SDL_SaveBMP_RW)                 \
  X(SDL_SetClipboardText)           \
  X(SDL_SetHint)                    \
  X(SDL_SetRenderDrawColor)         \
  X(SDL_SetRenderTarget)            \
  X(SDL_SetTextureBlendMode)        \
  X(SDL_SetTextureColorMod)         \
  X(SDL_SetTextureScaleMode)        \
  X(SDL_SetWindowMaximumSize)       \
  X(SDL_SetWindowMinimumSize)       \
  X(SDL_SetWindowTitle)             \
  X(SDL_ShowSimpleMessageBox)       \
  X(SDL_StartTextInput)             \
  X(SDL_StopTextInput)              \
  X(SDL_UnlockAudioDevice)          \
  X(SDL_WaitEventTimeout)           \
  X(SDL_free)

// The functions of SDL2_ttf the window calls.
#define TORVELIN_SDL2_TTF_FUNCTIONS(X) \
  X(TTF_Init)                          \
  X(TTF_Quit)                          \
  X(TTF_OpenFont)                      \
  X(TTF_CloseFont)                     \
  X(TTF_SetFontSize)                   \
  X(TTF_FontAscent)                    \
  X(TTF_FontHeight)                    \
  X(TTF_GlyphMetrics32)                \
  X(TTF_RenderGlyph32_Blended)

// The functions of fontconfig the window calls.
#define TORVELIN_FONTCONFIG_FUNCTIONS(X) \
  X(FcPatternCreate)                     \
  X(FcPatternDestroy)                    \
  X(FcPatternAddString)                  \
  X(FcPatternGetString)                  \
  X(FcPatternGetInteger)                 \
  X(FcConfigSubstitute)                  \
  X(FcDefaultSubstitute)                 \
  X(FcFontMatch)

// SDL2 (libSDL2-2.0.so.0).
struct sdl2_library {
  TORVELIN_SDL2_FUNCTIONS(TORVELIN_LIBRARY_FIELD)  // one pointer per function
  bool ready = false;                              // opened with every function
  std::string error;                               // the loader's text when not ready
};

// SDL2_ttf (libSDL2_ttf-2.0.so.0).
struct sdl2_ttf_library {
  TORVELIN_SDL2_TTF_FUNCTIONS(TORVELIN_LIBRARY_FIELD)  // one pointer per function
  bool ready = false;                                  // opened with every function
  std::string error;                                   // the loader's text when not ready
};

// fontconfig (libfontconfig.so.1).
struct fontconfig_library {
  TORVELIN_FONTCONFIG_FUNCTIONS(TORVELIN_LIBRARY_FIELD)  // one pointer per function
  bool ready = false;                                    // opened with every function
  std::string error;                                     // the loader's text when not ready
};

// Each library, opened on the first call (once, from any thread).
const sdl2_library& sdl2();
const sdl2_ttf_library& sdl2_ttf();
const fontconfig_library& fontconfig();

}  // namespace platform
