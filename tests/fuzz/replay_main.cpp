// fuzz_replay KIND PATH...: feeds every file named, and every file of every
// folder named, to the fuzz target of that kind; the regression run of the
// seed corpus, in the normal sanitizer build (no libFuzzer needed). Exit 0
// when every input ran, 1 when there was none, 2 for an unknown kind.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_target.h"

namespace fuzz {

namespace {

std::map<std::string, target_function>& targets() {
  static std::map<std::string, target_function> t;
  return t;
}

}  // namespace

bool register_target(const char* kind, target_function function) {
  targets()[kind] = function;
  return true;
}

}  // namespace fuzz

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  if (argc < 3) {
    std::fprintf(stderr, "usage: fuzz_replay KIND PATH...\n");
    return 2;
  }
  const auto found = fuzz::targets().find(argv[1]);
  if (found == fuzz::targets().end()) {
    std::fprintf(stderr, "fuzz_replay: no target %s\n", argv[1]);
    return 2;
  }
  std::vector<fs::path> inputs;
  for (int i = 2; i < argc; ++i) {
    std::error_code ec;
    if (fs::is_directory(argv[i], ec)) {
      for (const fs::directory_entry& e : fs::directory_iterator(argv[i], ec))
        if (e.is_regular_file()) inputs.push_back(e.path());
    } else if (fs::is_regular_file(argv[i], ec)) {
      inputs.push_back(argv[i]);
    }
  }
  std::sort(inputs.begin(), inputs.end());
  for (const fs::path& p : inputs) {
    std::ifstream in(p, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::fprintf(stderr, "fuzz_replay: %s\n", p.filename().c_str());
    found->second(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
  std::printf("fuzz_replay: %s: %zu inputs\n", argv[1], inputs.size());
  return inputs.empty() ? 1 : 0;
}
