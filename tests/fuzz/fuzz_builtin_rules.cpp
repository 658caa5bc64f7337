// Fuzz target: the built-in voice's rule file and exception file. The first
// byte picks the file, the rest is its text; a fixed sentence is then turned
// into phonemes with it, and the shipped files are loaded again.
#include <string>

#include "speech/letter_to_sound.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/target_support.h"

FUZZ_TARGET(builtin_rules) {
  if (size == 0) return;
  const std::string dir = fuzz::data_root_folder() + "/som/difones/";
  const std::string path = fuzz::scratch_file("builtin.data", data + 1, size - 1);
  if (data[0] % 2 == 0) {
    speech::builtin_rules_load(path);
  } else {
    speech::builtin_exceptions_load(path);
  }
  speech::phrase_to_phonemes("Xeque-mate! S\xE3o 12 horas e cinco minutos, quase meia-noite.");
  fuzz::require(speech::builtin_rules_load(dir + "regras.rgr") &&
                    speech::builtin_exceptions_load(dir + "portug.exc"),
                "the shipped built-in rules cannot be loaded");
}
