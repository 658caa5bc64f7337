// voice_choice: the player's choice of voice at the move prompt (Shift+F11),
// and the player's words for a voice that cannot start. The chooser lists
// the four voices (the built-in voice, the Portuguese voice, espeak-ng and
// speech-dispatcher), says each entry reached in its own voice (in the
// built-in voice when that one cannot start), switches speech to the one
// chosen and keeps the choice in the user's own TALVEK.INI
// ($XDG_CONFIG_HOME/talvek/, created when missing; every other key and
// comment kept):
//
//   choice      [TRADUTOR] SAPI   [SERVFALA] TIPOSAPI
//   builtin     N                 (kept)
//   portugues   S                 3
//   espeak      S                 4
//   speechd     S                 5
//
// The list opens on the voice in use; Esc leaves the voice as it was. A
// chosen voice that cannot start is not kept: the player is told why, and the
// built-in voice speaks.
#pragma once

#include <string>

#include "speech/engines.h"  // engine_failure: why an installed voice could not start

namespace game {

// The catalogue key of the sentence that tells why an installed voice could
// not start ("" for engine_failure::none).
const char* voice_failure_key(speech::engine_failure reason);

// When the last start of an installed voice failed (speech_voice_failure of
// speech/speaker.h), writes and says that key's sentence (in the built-in
// voice, which speaks instead). Answers whether there was a failure to tell.
bool announce_voice_failure();

// The chooser: Shift+F11 at the move prompt.
void choose_voice();

// Writes the keys that ask for the voice of the word into the user's
// TALVEK.INI; false, with the reason, when the file cannot be written.
bool save_voice_choice(const std::string& word, std::string* error = nullptr);

}  // namespace game
