// shared_library: dlopen and dlsym behind one call (see shared_library.h).
#include "platform/shared_library.h"

#include <dlfcn.h>

#include <mutex>

namespace platform {

namespace {

// dlerror's text is kept per thread but shared by every caller of that
// thread; the lock keeps one opening's text from another's.
struct loader_state {
  std::mutex lock;  // held while a library is opened and looked up
};

loader_state& loader() {
  static loader_state s;
  return s;
}

std::string loader_error(const char* fallback) {
  const char* text = dlerror();
  return text != nullptr ? text : fallback;
}

}  // namespace

loaded_library load_library_functions(const char* soname, std::span<const char* const> names) {
  loaded_library out;
  std::lock_guard<std::mutex> hold(loader().lock);
  dlerror();
  void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    out.error = loader_error(soname);
    return out;
  }
  out.addresses.reserve(names.size());
  for (const char* name : names) {
    dlerror();
    void* address = dlsym(handle, name);
    if (address == nullptr) {
      out.error = loader_error(name);
      out.addresses.clear();
      dlclose(handle);
      return out;
    }
    out.addresses.push_back(address);
  }
  out.ok = true;
  return out;
}

}  // namespace platform
