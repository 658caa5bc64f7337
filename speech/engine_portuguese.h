// engine_portuguese: the bridge to the Portuguese voice of tts/ (the
// synthesis driver tts/voice.h over MBROLA). Its settings are read from
// section "BELUNTTS" of the family configuration when it starts:
//
//   MBROLA_DB    voice database name or file      default "br4"
//   DIR          folder of the voice's data files default <data root>/tts/
//   BASE         base name of the data files      default "portug"
//   MBROLA_PGM   the MBROLA program to run        default "mbrola" (in PATH)
//
// The driver plays through the wave playback; the bridge hands it that
// playback at start. Texts are Windows-1252.
#pragma once

#include <string>

#include "speech/engines.h"  // engine_failure: the kinds of failure at start

namespace speech {

// Starts the voice (voice ignored): duration factor 0.8 - rate / 15 at speed
// step 3 (portuguese_duration_factor of speech/speed_steps.h), pitch factor
// (pitch + 11) / 11. False, with the reason in portuguese_engine_error, when
// it cannot start.
bool portuguese_engine_start(int voice, int rate, int pitch, int speed);
// Starts the mbrola program of the configuration on the voice's database at
// once, without waiting for it: portuguese_engine_start later takes it.
void portuguese_engine_start_early();
// Speaks the text (returns when its samples are queued); false when MBROLA
// failed on the way.
bool portuguese_engine_speak(const std::string& text);
// Whether its sound still plays; a pending key stops it and answers false.
bool portuguese_engine_busy();
void portuguese_engine_stop();
// Waits for the sound to end (500 ms steps), stops and ends the voice.
void portuguese_engine_end();
// Why the last start failed: the driver's text, else MBROLA's.
const std::string& portuguese_engine_error();
// The kind of that failure: the program missing, its database or the
// voice's data files missing, or the program failed (none after a start).
engine_failure portuguese_engine_failure();
// The six texts handed to tts_start: database, then the .nrl, .exc, .abr,
// .pro and .dfn files.
struct portuguese_files {
  std::string database;  // MBROLA_DB
  std::string rules;     // DIR + BASE + ".nrl"
  std::string exceptions;
  std::string abbreviations;
  std::string prosody;
  std::string definitions;
};
portuguese_files portuguese_engine_files();

}  // namespace speech
