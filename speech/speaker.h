// speaker: the speech services, the one entry point through which the program
// speaks.
//
// Speech goes to an installed engine when the configuration (or --voice)
// asks for one and it starts (speech/engines.h: the Portuguese voice,
// espeak-ng, speech-dispatcher); otherwise along the built-in path: recorded
// sounds for message keys and single characters (Windows-1252 codes), and
// the built-in diphone synthesizer fed by the letter-to-sound rules. Recorded
// sounds play on both paths. Two rules hold everywhere:
//   - speech never outlives a key press: every wait ends as soon as a key is
//     queued in the console, the sound is cut and the key stays queued;
//   - built-in speech is synchronous: an operation returns when its sound
//     has ended or was cut; text handed to an engine is asynchronous, and
//     the next speech operation first waits for it.
// An engine that cannot start, or fails while speaking, is reported in one
// line on standard error and the built-in voice speaks instead; why it could
// not start is kept (speech_voice_failure) for the game to tell the player.
//
// Sound files (folders end in "/" or are empty):
//   character code c          letters folder + "_" + c in decimal + ".wav"
//   message key "_..."        message letters folder + key + ".wav"
//   other message key         message sound folder + key + ".wav"
//   telephone tone for ch     letters folder + "dtmf_" + ch + ".wav" ("*" -> "X")
//
// Every text here is Windows-1252.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/config.h"       // read_family_setting: the family configuration reader
#include "speech/diphone_synth.h"  // make_wave_header: 44-byte header of in-memory images
#include "speech/engines.h"        // engine_failure: why an engine could not start

namespace speech {

// ---------------------------------------------------------------------------
// Start and end.

// Called as early as the options are known (apply_console_options), before
// the display and the built-in voice load: when the run will speak with the
// Portuguese voice, its mbrola program starts now, and speech_start takes it.
void speech_start_early();

// Reads the configuration (sections TRADUTOR, SERVFALA, SINTETIZADOR), starts
// the built-in synthesizer with the key set of the speed step, wires the
// synthesizer, numbers and time to the wave playback, and sets the message
// sound folder. speed below 1: "VELOCIDADE" of TRADUTOR; outside 1..5 gives 3.
// A synthesizer that cannot start writes two lines on the console, waits for
// Enter and ends the program (close_console_and_exit).
// Then, when "SAPI" of TRADUTOR is on (or --voice names an engine), starts
// the engine of "TIPOSAPI" with "VOZ", "VELOCIDADE" and "TOM" of SERVFALA.
void speech_start(int speed, const std::string& sound_folder);

// Why the built-in voice of the configured speed step cannot start, in one
// line (Windows-1252); empty when it can. Starts the synthesizer as
// speech_start would and ends it again; nothing is spoken.
std::string builtin_voice_problem();

// Waits for the end of current speech, stops everything, ends the synthesizer
// and forgets the sound folders of the start (message sounds are then looked
// for in the current folder, as before any start).
void speech_end();

// ---------------------------------------------------------------------------
// Speaking. Each returns when its sound has ended or was cut by a key.

// Any text: leading zeros one by one, numbers under 7 digits in words, longer
// numbers and digit runs with "-" spelled, runs of letters and spaces as
// phrases ("WWW" spelled), marks by their sounds with punctuation pauses.
void speak_text(const std::string& text);
// The recorded sound of one character.
void speak_char(uint8_t ch);
// speak_char for each character; stops before the next one when a key is pending.
void spell(const std::string& text);
// The recorded sound of a message key; a missing file plays nothing.
void speak_sound(const std::string& key);
// Whether the file speak_sound would play exists.
bool sound_exists(const std::string& key);
// Telephone tones for the digits, "*" and "#"; "," pauses 1 s.
void speak_dtmf(const std::string& text);
// The short tick: done, or nothing there.
void click();
// The boundary tone (512 samples, about 1378 Hz); discards pending keys first.
void buzz();
// A soft short tone (the console's tone, 440 Hz, 40 ms) that says work goes
// on, as the computer's thinking; nothing while a key is pending or speech
// still plays.
void soft_tick();
// Plays an in-memory wave image (44-byte header + samples) and waits for its end.
void play_image_and_wait(const std::vector<uint8_t>& image);
// Writes the text on the console (no line end), flushes, then speak_text.
void write_spoken(const std::string& text);
// write_spoken, then a line end.
void writeln_spoken(const std::string& text);

// ---------------------------------------------------------------------------
// Control.

// The poll of every wait loop: a pending key stops speech and answers false;
// else whether the wave playback is still running.
bool is_speaking();
// Stops the wave playback at once, sets the stop request, wakes any wait.
void stop_speech();
// Waits for speech handed to an installed engine, if any is pending.
void wait_engine_speech();

// ---------------------------------------------------------------------------
// Keys with speech.

// Reads one key (waiting if none is queued), stops speech, speaks the key and
// returns it. An extended key yields 0 first, as the console delivers it.
uint8_t read_key_spoken();
// Reads one key as the console delivers it and echoes it: key is the byte
// read (0 for an extended key), extended the extended code (' ' when none).
// F8 says the time and reads again; a key of code 32 or more (not 222, 223)
// is spoken and written on the console.
void read_key_echo(uint8_t& key, uint8_t& extended);
// Reads and discards keys while any is pending; answers how many bytes.
int flush_keys();
// flush_keys, answered when it discarded anything by one short low tone
// (discard_tone_hz for discard_tone_ms), once however many keys there were:
// the player hears that what was typed ahead was not taken.
void flush_typed_ahead();
inline constexpr int discard_tone_hz = 330;
inline constexpr int discard_tone_ms = 90;

// ---------------------------------------------------------------------------
// Speech state.

// The speed step 1..5 of the last speech_start (3 before any start).
int speech_speed();
// Pauses of the speed step, ms: after a full stop, a comma or dash, a colon.
int pause_full_stop_ms();
int pause_comma_ms();
int pause_colon_ms();
// The folder of message-key sounds given to speech_start ("" or ending in "/").
const std::string& message_sound_folder();
// The folder of message keys that begin with "_" ("DIRLETRAS"), ending in "/".
const std::string& message_letters_folder();
// The file a character's or a message key's sound is played from.
std::string char_sound_path(uint8_t ch);
std::string message_sound_path(const std::string& key);
// The line editor speaks each typed character (F4 there toggles it).
bool echo_typed();
void set_echo_typed(bool on);
// An installed engine was started: all text goes to it (speech/engines.h).
bool engine_active();
// The engine type ("TIPOSAPI") last used to start an engine (4 at first).
int speech_engine_type();
// Switches to the voice the word names now (as set_voice_override of
// speech/voice_selection.h, then the engine part of speech_start): waits for current speech, ends
// the engine in use and starts the one named with the SERVFALA settings. False, with the reason in
// *why, when it cannot start: the built-in voice then speaks.
bool speech_use_voice(const std::string& word, std::string* why = nullptr);
// The installed engine that the last speech_start or speech_use_voice asked
// for and could not start; reason none when that start asked for none or it
// started.
struct voice_start_failure {
  int engine_type = 0;                           // "TIPOSAPI" of the engine asked for
  engine_failure reason = engine_failure::none;  // why it could not start
  std::string detail;                            // the engine's own words (English)
};
const voice_start_failure& speech_voice_failure();
// The word of the voice speaking now: "builtin", "portugues", "espeak" or
// "speechd".
std::string speech_voice_word();
// Marks an installed engine as in use or not, without starting one: speak_text
// then hands whole texts to the engine path (tests of its callers).
void force_engine_active(bool on);

// ---------------------------------------------------------------------------
// The speech wait (the character classes of the speech rules are
// platform/text.h's is_letter and is_digit).

// Waits while speech goes on (a key ends the wait).
void wait_speech();

}  // namespace speech
