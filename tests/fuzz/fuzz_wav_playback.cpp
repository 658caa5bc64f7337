// Fuzz target: a WAV file played by the wave playback, from memory and from
// a file, on the silent sound output of a headless console, to its end.
#include <string>

#include "speech/wave_player.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/target_support.h"

FUZZ_TARGET(wav_playback) {
  fuzz::start_console();
  for (const bool compress : {false, true}) {
    speech::wave_flags().compress = compress;
    speech::wave_flags().speed_up = compress;
    speech::wave_play_image(data, size);
    while (speech::wave_is_playing()) speech::wave_wait();
    speech::wave_play_file(fuzz::scratch_file("sound.wav", data, size));
    while (speech::wave_is_playing()) speech::wave_wait();
  }
  speech::wave_flags() = speech::wave_playback_flags{};
}
