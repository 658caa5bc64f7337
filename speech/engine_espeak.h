// engine_espeak: the bridge to espeak-ng (libespeak-ng), in the process. Its
// Brazilian Portuguese voice synthesizes in this thread; the samples are
// played through the wave playback, so a pending key cuts them at once, as it
// cuts every other sound.
//
// Voice 0 or 1 is espeak-ng's "pt-br"; voice n from 2 on is "pt-br" with
// the (n-1)-th of its voice variants m1..m7, f1..f5 (cycling). Rate r
// (-10..10) is 175 + 15 r words a minute at speed step 3, times the step's
// factor at the others (80..450; speech/speed_steps.h); pitch p is 50 + 5 p
// (0..100). Texts are Windows-1252.
#pragma once

#include <string>

#include "speech/engines.h"  // engine_failure: the kinds of failure at start

namespace speech {

// Starts espeak-ng with the voice, rate, pitch and speed step; false, with the reason in
// espeak_engine_error, when it cannot.
bool espeak_engine_start(int voice, int rate, int pitch, int speed);
// Synthesizes the text, queuing its samples on the wave playback; returns
// when the last samples are queued (or a key cut them). False when espeak-ng
// failed.
bool espeak_engine_speak(const std::string& text);
// Whether its sound still plays (a pending key stops it).
bool espeak_engine_busy();
// Stops its sound at once.
void espeak_engine_stop();
// Ends espeak-ng.
void espeak_engine_end();
// Why the last start failed.
const std::string& espeak_engine_error();
// The kind of that failure: espeak-ng (its data, its voice) is missing.
engine_failure espeak_engine_failure();
// Whether espeak-ng is part of this build.
bool espeak_engine_built();

}  // namespace speech
