#include "engine/platform/BrowserPage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The page's script defines Module.meadow (web/page.js); these only call into it, and
// each checks it is there so a page without it still runs the game. (The bodies are
// stringified by the preprocessor and are JavaScript, not C++: no formatter touches them.)
// clang-format off
EM_JS(void, meadow_flush_save, (), {
  if (Module.meadow && Module.meadow.flushSave) Module.meadow.flushSave();
});
EM_JS(void, meadow_vibrate, (int ms), {
  if (typeof navigator != 'undefined' && navigator.vibrate) navigator.vibrate(ms);
});
EM_JS(void, meadow_first_frame, (), {
  if (Module.meadow && Module.meadow.firstFrame) Module.meadow.firstFrame();
});
// clang-format on

namespace engine {
void BrowserPage::FlushSave() {
  meadow_flush_save();
}
void BrowserPage::Vibrate(int milliseconds) {
  if (milliseconds > 0) meadow_vibrate(milliseconds);
}
void BrowserPage::FirstFrameShown() {
  meadow_first_frame();
}
}  // namespace engine

#else

namespace engine {
void BrowserPage::FlushSave() {}
void BrowserPage::Vibrate(int) {}
void BrowserPage::FirstFrameShown() {}
}  // namespace engine

#endif
