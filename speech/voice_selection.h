// voice_selection: which voice speaks, the built-in one or an installed
// engine (speech/engines.h), and the settings an engine starts with. The
// choice comes from the "SAPI" and "TIPOSAPI" keys of the family
// configuration, unless --voice names a voice, unless a voice was chosen for
// the rest of the run (the voice chooser). The speech services
// (speech/speaker.h) start and switch the voice chosen here.
#pragma once

#include <string>

namespace speech {

// What an engine is started with, from section SERVFALA.
struct engine_settings {
  int voice;  // "VOZ": the voice number, 1-based (0: the engine's default)
  int rate;   // "VELOCIDADE", -10 ... 10 (espeak-ng, type 4: -10 ... 20)
  int pitch;  // "TOM", -10 ... 10
};
// The SERVFALA settings for an engine of the type. A rate beyond 10 is 0
// unless the type is 4 (whose rate goes up to 20); a rate below -10 is -10;
// a pitch beyond either end is that end, so no setting can stretch speech
// without bound or overflow the bridges' arithmetic.
engine_settings engine_settings_for(int type);

// The engine type a --voice word names: 0 for "builtin", 3 "portugues",
// 4 "espeak", 5 "speechd"; -1 for any other word.
int voice_engine_type(const std::string& word);

// Chooses the voice of the next speech_start for the rest of the run, over
// the "SAPI" and "TIPOSAPI" keys and --voice ("" goes back to those).
void set_voice_override(const std::string& word);

// Whether an installed engine is asked for, and which (type): the "SAPI" and
// "TIPOSAPI" keys, unless a voice was chosen for this run (--voice or the
// voice chooser); "builtin" asks for none.
bool engine_wanted(int& type);

}  // namespace speech
