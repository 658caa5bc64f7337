// Fuzz target: the text given to the Portuguese voice's normalisation
// (numbers, abbreviations, symbols into words).
#include <string>

#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/target_support.h"
#include "tts/normalise.h"

FUZZ_TARGET(normalise) {
  static const bool loaded = tts::abbreviations_load(fuzz::data_root_folder() + "/tts/portug.abr");
  fuzz::require(loaded, "the abbreviations cannot be loaded");
  tts::normalise_text(fuzz::text_of(data, size));
}
