// Fuzz target: a WAV file played by the wave playback, from memory and from
// a file, on the silent sound output of a headless console, to its end.
#include <string>

#include "speech/wave_player.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/target_support.h"

FUZZ_TARGET(wav_playback) {
  fuzz::start_console();
  for (const bool compress : {false, true}) {
    wave_flags().compress = compress;
    wave_flags().speed_up = compress;
    wave_play_image(data, size);
    while (wave_is_playing()) wave_wait();
    wave_play_file(fuzz::scratch_file("sound.wav", data, size));
    while (wave_is_playing()) wave_wait();
  }
  wave_flags() = wave_playback_flags{};
}
