// engine_speechd: the bridge to speech-dispatcher, the desktop's speech
// service, through libspeechd. The service plays the sound itself; the
// bridge follows each message by its BEGIN, END and CANCEL notifications,
// which arrive on libspeechd's own thread and only record the event and wake
// the program's wait.
//
// The service is the one named by $SPEECHD_ADDRESS (then never spawned), else
// the user's own one, started by libspeechd when it is not running. Language
// pt-BR; voice n from 1 on is the voice type (male 1 ... child female,
// cycling); rate r and pitch p (-10..10) become r x 10 and p x 10
// (-100..100), the rate moved for a speed step other than 3
// (speechd_rate of speech/speed_steps.h). Texts are Windows-1252, sent as UTF-8 text (never markup).
//
// A message that never begins within 5 s, or speaks past a bound set by its
// length, counts as ended: a service that stopped answering cannot hold the
// game.
#pragma once

#include <string>

namespace speech {

bool speechd_engine_start(int voice, int rate, int pitch, int speed);
// Hands the text over and returns; false when the service refused it.
bool speechd_engine_speak(const std::string& text);
// Whether the last message has not yet ended.
bool speechd_engine_busy();
// Cancels what is being said (and what is queued).
void speechd_engine_stop();
void speechd_engine_end();
const std::string& speechd_engine_error();
// Whether the last message handed over has begun (its BEGIN arrived).
bool speechd_engine_begun();
// How many CANCEL notifications arrived since the start.
long speechd_engine_cancels();
bool speechd_engine_built();

}  // namespace speech
