// voice_choice: the player's choice of voice at the move prompt (Shift+F11).
// It lists the voices that can start on this machine (the built-in voice
// always, then the Portuguese voice, espeak-ng and speech-dispatcher when
// each starts), says each entry reached in its own voice, switches speech
// to the one chosen and keeps the choice in the user's own TALVEK.INI
// ($XDG_CONFIG_HOME/talvek/, created when missing; every other key and
// comment kept):
//
//   choice      [TRADUTOR] SAPI   [SERVFALA] TIPOSAPI
//   builtin     N                 (kept)
//   portugues   S                 3
//   espeak      S                 4
//   speechd     S                 5
//
// The list opens on the voice in use; Esc leaves the voice as it was.
#pragma once

#include <string>

namespace game {

// The chooser: Shift+F11 at the move prompt.
void choose_voice();

// Writes the keys that ask for the voice of the word into the user's
// TALVEK.INI; false, with the reason, when the file cannot be written.
bool save_voice_choice(const std::string& word, std::string* error = nullptr);

}  // namespace game
