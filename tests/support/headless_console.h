// The console the in-process tests, the fuzz targets and the benchmarks
// run on: the headless display, the program clock virtual (pauses take no
// real time), and the sound output the caller names. No test framework.
#pragma once

#include "console/screen.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/cmdline.h"

// Creates the console on a new headless display and starts the sound output.
// A console left by an earlier test is the caller's to shut down first.
inline void start_headless_console(platform::audio_backend audio = platform::audio_backend::null) {
  platform::console_options options;
  options.display = platform::display_choice::headless;
  console::console_use_backend(platform::create_display(options));
  platform::clock_set_virtual(true);
  console::ensure_console();
  platform::audio_start(audio);
}
