// speech_log: the speech log (--speech-log FILE), one UTF-8 line per speech
// event, when it starts:
//   phrase TEXT             a phrase for the synthesizer (outer spaces removed)
//   number N                a number said in words (speak_text, time, date)
//   sound FILE.wav          a message key, "_" key or telephone tone sound
//   char N                  a character's sound (decimal code)
//   engine TEXT | click | buzz | tone HZ MS | pause MS
//   stop                    a key cut what was being said
// A missing file is logged with " (missing)" after it; nothing is logged for
// a sound skipped because a key was already pending. The log is closed when
// the program ends.
#pragma once

#include <string>

namespace speech {

// Opens the log (an empty path closes it); false when it cannot be created.
// speech_start opens the file named by the console options when none is open.
bool speech_log_open(const std::string& path);
void speech_log_close();
bool speech_log_is_open();
// Writes one event line (text in Windows-1252, written as UTF-8).
void speech_log(const std::string& line);
// Logs a sound about to be heard: a later cut is logged as "stop".
void speech_log_sound(const std::string& line);
// Logs "stop" once for what was heard last.
void speech_log_stop();

}  // namespace speech
