// Fuzz targets: each tests/fuzz/fuzz_<kind>.cpp holds the one function that
// takes an input of that kind (a saved game, a FEN, a book ...), written as
//
//   FUZZ_TARGET(kind) { ... data, size ... }
//
// Built with TORVELIN_FUZZ (clang), each file is a libFuzzer program of its
// own (build-fuzz/fuzz/fuzz_<kind>). In the normal build all targets join one
// program, fuzz_replay, which feeds every file of tests/fuzz/corpus/<kind>/ to
// the same function: the regression run of ./test. A target reports a fault
// by a sanitizer report or by aborting (fuzz::require).
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzz {

// One input of a kind.
using target_function = void (*)(const uint8_t* data, size_t size);

// Makes the target known to fuzz_replay under its kind; true.
bool register_target(const char* kind, target_function function);

}  // namespace fuzz

#if defined(TORVELIN_LIBFUZZER)
#define FUZZ_TARGET(kind)                                                   \
  static void fuzz_##kind(const uint8_t* data, size_t size);                \
  extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { \
    fuzz_##kind(data, size);                                                \
    return 0;                                                               \
  }                                                                         \
  static void fuzz_##kind(const uint8_t* data, size_t size)
#else
#define FUZZ_TARGET(kind)                                     \
  static void fuzz_##kind(const uint8_t* data, size_t size);  \
  [[maybe_unused]] static const bool fuzz_registered_##kind = \
      fuzz::register_target(#kind, fuzz_##kind);              \
  static void fuzz_##kind(const uint8_t* data, size_t size)
#endif
