// shared_library: a real library opened by its soname and its functions
// called through the addresses found; a missing library and a missing
// function reported with the loader's text, never a crash.
#include "platform/shared_library.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

namespace {

using platform::function_at;
using platform::load_library_functions;
using platform::loaded_library;

TEST(SharedLibrary, OpensARealLibraryAndCallsItsFunctions) {
  static constexpr const char* names[] = {"cos", "sqrt"};
  // "libm.so.6" is the C library's math library, which is always present. The addresses come back
  // in the order of names.
  const loaded_library lib = load_library_functions("libm.so.6", names);
  ASSERT_TRUE(lib.ok) << lib.error;
  EXPECT_TRUE(lib.error.empty());
  ASSERT_EQ(lib.addresses.size(), 2u);
  const auto cosine = function_at<double (*)(double)>(lib.addresses[0]);
  const auto root = function_at<double (*)(double)>(lib.addresses[1]);
  EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
  EXPECT_DOUBLE_EQ(root(81.0), 9.0);
}

// These libraries must be installed for the test to pass. EXPECT rather than ASSERT lets every
// soname be checked and reported.
TEST(SharedLibrary, OpensTheLibrariesThePrograms) {
  // The sonames the programs open at their first use, as Debian ships them.
  struct wanted {
    const char* soname;
    const char* name;
  };
  const wanted libraries[] = {{"libcurl.so.4", "curl_easy_init"},
                              {"libbrlapi.so.0.8", "brlapi__openConnection"},
                              {"libspeechd.so.2", "spd_open2"},
                              {"libespeak-ng.so.1", "espeak_Synth"}};
  for (const wanted& w : libraries) {
    const char* names[] = {w.name};
    const loaded_library lib = load_library_functions(w.soname, names);
    EXPECT_TRUE(lib.ok) << w.soname << ": " << lib.error;
    // A successful load holds one address, one per name, and a failed load holds none.
    ASSERT_EQ(lib.addresses.size(), lib.ok ? 1u : 0u);
  }
}

TEST(SharedLibrary, AMissingLibraryIsAFailureWithTheLoadersText) {
  static constexpr const char* names[] = {"cos"};
  const loaded_library lib = load_library_functions("libtorvelin-absent.so.7", names);
  EXPECT_FALSE(lib.ok);
  EXPECT_TRUE(lib.addresses.empty());
  // The loader's message names the soname it could not find.
  EXPECT_NE(lib.error.find("libtorvelin-absent.so.7"), std::string::npos) << lib.error;
}

TEST(SharedLibrary, AMissingFunctionIsAFailureNamingIt) {
  // The absent name sits between two that exist. One missing function fails the whole load and
  // returns no addresses, even for cos and sqrt.
  static constexpr const char* names[] = {"cos", "torvelin_absent_function", "sqrt"};
  const loaded_library lib = load_library_functions("libm.so.6", names);
  EXPECT_FALSE(lib.ok);
  EXPECT_TRUE(lib.addresses.empty());
  EXPECT_NE(lib.error.find("torvelin_absent_function"), std::string::npos) << lib.error;
}

TEST(SharedLibrary, ThreadsOpeningTogetherFindTheSameFunctions) {
  static constexpr const char* names[] = {"cos"};
  std::vector<loaded_library> found(4);
  std::vector<std::thread> threads;
  for (loaded_library& slot : found)
    threads.emplace_back([&slot] { slot = load_library_functions("libm.so.6", names); });
  for (std::thread& t : threads) t.join();
  for (const loaded_library& lib : found) {
    ASSERT_TRUE(lib.ok) << lib.error;
    ASSERT_EQ(lib.addresses.size(), 1u);
    // Every thread must find the same cos as the first.
    EXPECT_EQ(lib.addresses[0], found[0].addresses[0]);
  }
}

}  // namespace
