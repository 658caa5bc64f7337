// Fuzz target: a key script (--keys). A refused script names its bad item.
#include <string>
#include <vector>

#include "platform/keyscript.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/target_support.h"

FUZZ_TARGET(key_script) {
  std::vector<platform::key_step> steps;
  std::string error;
  if (!platform::parse_key_script(fuzz::text_of(data, size), steps, error))
    fuzz::require(error.find("key script") != std::string::npos, "a refused script says nothing");
}
