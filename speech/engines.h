// engines: the dispatch to the installed speech engines. The engine number
// (the "TIPOSAPI" key) chooses the bridge:
//
//   3          the Portuguese voice of tts/ over MBROLA   (engine_portuguese)
//   5 and 54   speech-dispatcher, the desktop's service   (engine_speechd)
//   any other  espeak-ng in the process (4 in practice)   (engine_espeak)
//
// Every bridge offers start (voice, rate, pitch, speed step), asynchronous speak, busy,
// stop and end. Texts are Windows-1252.
#pragma once

#include <string>

namespace speech {

// Why an engine could not start, in the terms the player is told.
enum class engine_failure {
  none,                  // it started (or none was started)
  program_missing,       // the Portuguese voice: the mbrola program is not installed
  voice_data_missing,    // the Portuguese voice: its database or its data files are missing
  program_failed,        // the Portuguese voice: mbrola ran and failed
  no_speech_dispatcher,  // no speech-dispatcher of the user's runs (none is ever started)
  espeak_missing,        // espeak-ng, or its Brazilian Portuguese voice, is missing
};

// The engine numbers of the three bridges.
constexpr int engine_portuguese_voice = 3;
constexpr int engine_espeak_voice = 4;
constexpr int engine_speechd_voice = 5;

// Starts the bridge of the type (remembered as the engine type) at the speed
// step (speech/speed_steps.h); when it started, waits until it is silent
// (50 ms polls). Answers whether it started.
bool engine_start(int voice, int rate, int pitch, int speed, int type);
// Starts what the bridge of the type needs before its start, so that it
// loads while the program does: the Portuguese voice's mbrola program. The
// other bridges need nothing.
void engine_start_early(int type);
// Ends the bridge of the engine type.
void engine_end();
// Hands a text to the bridge; false when the engine failed on it.
bool engine_speak(const std::string& text);
// The text as the bridge of the type is to be given it. espeak-ng and
// speech-dispatcher read the "e" of a square as the word "e" ("i") and a move
// such as "e7e5" as words: for them squares, moves and promotion letters
// become letter names and digits ("Peão é 2 é 4"), as the built-in voice says
// them (chess_notation_as_letter_names). The Portuguese voice reads them so
// itself and gets the text as it is.
std::string engine_text(int type, const std::string& text);
// Pumps the console's messages, then asks the bridge whether it still speaks.
bool engine_busy(bool strict);
// Stops the bridge's speech at once.
void engine_stop();
// The engine type of the last engine_start (4 before any).
int engine_type();
// Why the last engine_start failed ("" when it started).
std::string engine_start_error();
// The kind of that failure (none when it started).
engine_failure engine_start_failure();
// The voice's name for messages: "Portuguese voice (MBROLA br4)", "espeak-ng",
// "speech-dispatcher".
std::string engine_name(int type);

}  // namespace speech
