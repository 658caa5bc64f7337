// engine_speechd: the bridge to speech-dispatcher, the desktop's speech
// service, through libspeechd. The service plays the sound itself; the
// bridge follows each message by its BEGIN, END and CANCEL notifications,
// which arrive on libspeechd's own thread and only record the event and wake
// the program's wait.
//
// The service is the one named by $SPEECHD_ADDRESS, else the user's own
// running one; it is never spawned (a service started by the game would
// outlive it): when none runs, the start fails at once with
// no_speech_dispatcher. Language pt-BR; voice n from 1 on is the voice type
// (male 1 ... child female, cycling); rate r and pitch p (-10..10) become
// r x 10 and p x 10 (-100..100), the rate moved for a speed step other
// than 3 (speechd_rate of speech/speed_steps.h). Texts are Windows-1252,
// sent as UTF-8 text (never markup).
//
// A message that never begins within 3 s, or speaks past 2 s plus 150 ms a
// character, counts as ended, and the service as stuck: it is given nothing
// more (speak fails, so the built-in voice takes over) and its connection is
// cut before it is closed. A service that stopped answering cannot hold the
// game.
#pragma once

#include <string>

#include "speech/engines.h"  // engine_failure: the kinds of failure at start

namespace speech {

bool speechd_engine_start(int voice, int rate, int pitch, int speed);
// Hands the text over and returns; false when the service refused it or is stuck.
bool speechd_engine_speak(const std::string& text);
// Whether the last message has not yet ended.
bool speechd_engine_busy();
// Cancels what is being said (and what is queued).
void speechd_engine_stop();
void speechd_engine_end();
const std::string& speechd_engine_error();
// The kind of that failure: no speech-dispatcher runs (or none is built in).
engine_failure speechd_engine_failure();
// Whether the last message handed over has begun (its BEGIN arrived).
bool speechd_engine_begun();
// How many CANCEL notifications arrived since the start.
long speechd_engine_cancels();
bool speechd_engine_built();

}  // namespace speech
