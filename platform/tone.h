// tone: the looping square-wave tone of the console's signals (braille mode
// changes), sounded through the audio output, and its 8-bit 11025 Hz image.
// An observer is told of every tone when it stops (the speech log).
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Looping square-wave tone (1 ... 65535 Hz); a tone playing is stopped first.
void start_tone(int frequency);
void stop_tone();
// The tone's wave image: 44-byte header + data.
std::string make_tone_image(int frequency);
// Told of every tone when it stops: frequency and program milliseconds.
using tone_observer_fn = void (*)(int frequency, int64_t ms);
void set_tone_observer(tone_observer_fn observer);
// Silences a tone without telling the observer, and forgets the observer
// (the console's shutdown).
void tone_reset();

}  // namespace platform
