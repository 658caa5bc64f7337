// Fuzz target: the unit index (difbr.IND) of the built-in synthesizer, beside
// the shipped unit data; when the synthesizer starts with it, it says a fixed
// phrase to the end.
#include <filesystem>
#include <string>
#include <vector>

#include "speech/diphone_synth.h"
#include "speech/letter_to_sound.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/target_support.h"

namespace {

// A diphone folder in the scratch folder: the shipped data file and rules,
// the index written per input.
std::string voice_folder() {
  namespace fs = std::filesystem;
  const std::string dir = fuzz::scratch_folder() + "voice/";
  if (!fs::exists(dir)) {
    fs::create_directories(dir);
    const std::string shipped = fuzz::data_root_folder() + "/som/difones/";
    for (const char* name : {"difbr.DIF", "regras.rgr", "portug.exc"})
      fs::create_symlink(shipped + name, dir + name);
  }
  return dir;
}

}  // namespace

FUZZ_TARGET(unit_index) {
  const std::string dir = voice_folder();
  fuzz::scratch_file("voice/difbr.IND", data, size);
  if (speech::synth_start({fuzz::data_root_folder() + "/som/letras", dir, "difbr"}) ==
      speech::synth_ready) {
    size_t samples = 0;
    speech::synth_set_sink(
        [&samples](const std::vector<uint8_t>& image) { samples += image.size(); });
    speech::synth_set_cut(300, 800, 300);
    speech::synth_speak(speech::phrase_to_phonemes("Xeque-mate! Casa bonita, 12 horas."));
    speech::synth_set_sink(nullptr);
  }
  speech::synth_end();
}
