// Fuzz target: the Portuguese voice's data files. The first byte picks the
// file (rules, exceptions, abbreviations, prosody, diphone list), the rest is
// its text; the front end then speaks a fixed sentence with it, and the
// shipped files are loaded again for the next input.
#include <string>

#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/target_support.h"
#include "tts/exceptions.h"
#include "tts/normalise.h"
#include "tts/prosody.h"
#include "tts/rules_file.h"

FUZZ_TARGET(tts_data) {
  if (size == 0) return;
  const std::string path = fuzz::scratch_file("portug.data", data + 1, size - 1);
  switch (data[0] % 5) {
    case 0:
      tts::rules_load(path);
      break;
    case 1:
      tts::exceptions_load(path);
      break;
    case 2:
      tts::abbreviations_load(path);
      break;
    case 3:
      tts::prosody_load(path);
      break;
    default:
      tts::diphones_load(path);
      break;
  }
  fuzz::phoneme_lines("Xeque-mate! S\xE3o 12 horas e 5 minutos; Sr. Jo\xE3o, 1\xBA lugar.");
  fuzz::require(fuzz::load_front_end_data(), "the shipped front end data cannot be loaded");
}
