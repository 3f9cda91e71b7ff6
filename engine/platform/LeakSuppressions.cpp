// Leak checking in sanitizer builds: the system's GL driver and session-bus library keep
// allocations for the life of the process. Keep the driver resident so its frames can be
// named, and do not report what those libraries hold. Part of every executable (the game
// and the tests alike), and only in sanitizer builds.
#if defined(__SANITIZE_ADDRESS__)  // GCC
#define MEADOW_LEAK_CHECKED 1
#elif defined(__has_feature)  // clang
#if __has_feature(address_sanitizer)
#define MEADOW_LEAK_CHECKED 1
#endif
#endif

#if defined(MEADOW_LEAK_CHECKED)
#include <dlfcn.h>

#include <initializer_list>

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n"
         "leak:swrast_dri.so\n"
         "leak:libGLX_mesa.so\n"
         "leak:libEGL_mesa.so\n"
         "leak:libLLVM\n";
}

namespace {
[[maybe_unused]] const bool pinned = [] {
  for (const char* lib : {"libGLX_mesa.so.0", "libEGL_mesa.so.0", "swrast_dri.so",
                          "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
    dlopen(lib, RTLD_LAZY | RTLD_NODELETE);
  return true;
}();
}  // namespace

#endif
