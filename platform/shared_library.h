// shared_library: an outside library opened at its first use (dlopen), not at
// program start, and the addresses of the functions taken from it (dlsym).
// A program that never speaks to the network, a braille display or another
// speech service then pays nothing for their libraries when it starts.
//
// Each user keeps a table of typed function pointers beside its own code,
// built from an X-macro list of the names, and fills it once (std::call_once)
// with TORVELIN_FILL_LIBRARY_TABLE. A library that is missing, or lacks one of the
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

// Opens the library and sets each field, in the order of the names, to its
// function; then table.ready, or table.error with the loader's text.
template <typename Table, typename... Functions>
void fill_library_table(Table& table, const char* soname, std::span<const char* const> names,
                        Functions*&... fields) {
  const loaded_library loaded = load_library_functions(soname, names);
  table.error = loaded.error;
  if (!loaded.ok) return;
  size_t next = 0;
  ((fields = function_at<Functions*>(loaded.addresses[next++])), ...);
  table.ready = true;
}

}  // namespace platform

// A table of an outside library's functions, for a list LIST(X) that
// expands X(name) for each function:
//   struct foo_library {
//     FOO_FUNCTIONS(TORVELIN_LIBRARY_FIELD)  // one pointer per function
//     bool ready = false;                    // opened with every function
//     std::string error;                     // the loader's text when not ready
//   };
// filled once with TORVELIN_FILL_LIBRARY_TABLE(table, "libfoo.so.1", FOO_FUNCTIONS).
#define TORVELIN_LIBRARY_FIELD(name) decltype(&::name) name = nullptr;
#define TORVELIN_LIBRARY_NAME(name) #name,
#define TORVELIN_LIBRARY_SLOT(name) , library_table_.name
#define TORVELIN_FILL_LIBRARY_TABLE(table, soname, LIST)                           \
  do {                                                                             \
    static constexpr const char* library_names_[] = {LIST(TORVELIN_LIBRARY_NAME)}; \
    auto& library_table_ = (table);                                                \
    ::platform::fill_library_table(library_table_, soname,                         \
                                   library_names_ LIST(TORVELIN_LIBRARY_SLOT));    \
  } while (false)

namespace platform {}  // namespace platform
