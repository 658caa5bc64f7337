// Fuzz target: the text given to the built-in voice, turned into its phoneme
// string by the built-in letter-to-sound rules.
#include <string>

#include "speech/letter_to_sound.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/target_support.h"

namespace {

bool load_builtin_rules() {
  const std::string dir = fuzz::data_root_folder() + "/som/difones/";
  return speech::builtin_rules_load(dir + "regras.rgr") &&
         speech::builtin_exceptions_load(dir + "portug.exc");
}

}  // namespace

FUZZ_TARGET(builtin_phonemes) {
  static const bool loaded = load_builtin_rules();
  fuzz::require(loaded, "the built-in rules cannot be loaded");
  speech::phrase_to_phonemes(fuzz::text_of(data, size));
}
