// shared_library: an outside library opened at its first use (dlopen), not at
// program start, and the addresses of the functions taken from it (dlsym).
// A program that never speaks to the network, a braille display or another
// speech service then pays nothing for their libraries when it starts.
//
// Each user keeps a table of typed function pointers beside its own code,
// built from a list of the names, and fills it once (std::call_once) through
// load_library_functions. A library that is missing, or lacks one of the
// functions, is reported as a failure with the loader's text; nothing throws.
// A library once opened stays open for the rest of the run.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace platform {

// What opening a library and looking up its functions gave.
struct loaded_library {
  bool ok = false;               // the library opened and every name was found
  std::string error;             // the loader's text when not ok, else empty
  std::vector<void*> addresses;  // ok: the address of each name, in the order asked
};

// Opens the library by its soname ("libcurl.so.4") and looks up each of the
// names. Safe from any thread; opening one library twice gives the same one.
loaded_library load_library_functions(const char* soname, std::span<const char* const> names);

// The address as a pointer to a function of type F (the type of the table's field).
template <typename F>
F function_at(void* address) {
  return reinterpret_cast<F>(address);
}

}  // namespace platform
