// voice: the synthesis driver of the Portuguese voice. It owns the whole road
// from a text to audible samples: normalise the text, tokenise it and give
// its words pitch patterns, turn the words into phonemes with stress, apply
// prosody, feed the phoneme lines to MBROLA (tts/mbrola.h) and either hand
// the samples to the playback, in chunks, or append them to a wave file.
//
// It never plays sound itself: the speech layer hands it a playback at start
// (tts_set_playback), through which it queues wave images and asks whether
// they still play.
//
// Calling order: tts_set_output_file, tts_start, tts_set_factors; then
// tts_speak any number of times with tts_busy polls and tts_stop; tts_end.
//
//   not started --tts_start = 1--> ready (playing, or writing the file)
//        ^                            |
//        +----------tts_end-----------+
//
// Chunks: samples gather in a play image of 44 + 32000 bytes; the image is
// handed over as soon as the next delivery would bring it to 16000 bytes or
// more; the last one is padded with silence to at least 256 bytes. The first
// image of a text is handed over as soon as it holds 3200 bytes (100 ms),
// so the sound begins while MBROLA makes the rest. Every image is 16000 Hz,
// 16-bit, mono, with the canonical 44-byte header.
//
// Texts are Windows-1252.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tts {

// The playback the driver speaks through (set by the speech layer).
struct tts_playback {
  // Queues a whole wave image (44-byte header + samples); the bytes are copied.
  void (*play)(const uint8_t* image, size_t size) = nullptr;
  // Whether queued sound still plays (a pending key stops it and answers false).
  bool (*playing)() = nullptr;
  // Stops the sound at once.
  void (*stop)() = nullptr;
  // The playback's speed-up and compression switches, read and set.
  void (*get_switches)(bool& speed_up, bool& compress) = nullptr;
  void (*set_switches)(bool speed_up, bool compress) = nullptr;
  // Whether the player pressed a key: the playback is then stopped at once,
  // the rest of the text is not sent, and MBROLA forgets what it was sent
  // (restarted without being waited for, so the key is not held up).
  bool (*key_pending)() = nullptr;
};

// Where the chunks go (an empty playback drops them).
void tts_set_playback(const tts_playback& playback);

// Names the output wave file; "" plays. Takes effect at the next tts_start.
void tts_set_output_file(const std::string& file_name);

// Starts the voice: finds MBROLA, opens the database, loads the rules,
// exceptions, abbreviations, prosody and diphone list, and opens the output
// file if one was named. An empty argument takes its default ("br4",
// "portug.nrl", "portug.exc", "portug.abr", "portug.pro", "portug.dfn").
// 1 on success, 0 on failure (tts_last_error tells a data or file failure).
int tts_start(const std::string& database, const std::string& rules, const std::string& exceptions,
              const std::string& abbreviations, const std::string& prosody,
              const std::string& definitions);

// The database file an argument of tts_start names: "br4" when empty, found
// through the registry stand-in (tts/voice_lookup).
std::string tts_database_path(const std::string& database);

// Starts MBROLA on the database at once (tts/mbrola.h, mbrola_start_early),
// before the program's own loading, so that a tts_start later finds it
// ready. False when it cannot start; tts_start then tells why.
bool tts_start_early(const std::string& database);

// The duration and pitch factors of the next tts_speak.
void tts_set_factors(double duration_factor, double pitch_factor);

// Speaks the text; returns when its last samples are queued or written, or
// when the playback reports a pending key (speech never outlives a key).
// False when MBROLA or the output file failed (the rest is sent all the same).
bool tts_speak(const std::string& text);

// The MBROLA phoneme lines of a text with the given factors, as tts_speak
// sends them: the whole front end, with the text's opening silence cut to
// 20 ms (shorten_leading_silence).
// Needs the data files loaded (tts_start, or their own load functions).
std::vector<std::string> tts_phoneme_lines(const std::string& text, double duration_factor,
                                           double pitch_factor);

// False while writing to the file; else whether the playback still plays.
bool tts_busy();

// Stops the playback at once (nothing while writing to the file).
void tts_stop();

// Completes the output file's header, releases the data and ends MBROLA.
void tts_end();

// The failure text of the last tts_start ("" when none was set).
const std::string& tts_last_error();

// Whether the voice is started and writing to the output file.
bool tts_writing_to_file();

// The canonical header of a 16000 Hz, 16-bit, mono image of data_size bytes.
void tts_wave_header(uint8_t header[44], uint32_t data_size);

}  // namespace tts
