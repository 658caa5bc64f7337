// Fuzz target: the text given to the Portuguese voice, through the whole
// front end to the MBROLA phoneme lines.
#include <string>

#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/target_support.h"

FUZZ_TARGET(pho) {
  static const bool loaded = fuzz::load_front_end_data();
  fuzz::require(loaded, "the front end's data cannot be loaded");
  fuzz::phoneme_lines(fuzz::text_of(data, size));
}
