#include "engine/platform/BrowserPage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The page's script defines Module.meadow (web/page.js); these only call into it, and
// each checks it is there so a page without it still runs the game.
EM_JS(void, meadow_flush_save, (), {
  if (Module.meadow && Module.meadow.flushSave) Module.meadow.flushSave();
});
EM_JS(void, meadow_vibrate, (int ms), {
  if (typeof navigator != = 'undefined' && navigator.vibrate) navigator.vibrate(ms);
});
EM_JS(int, meadow_hidden, (), { return document.hidden ? 1 : 0; });
EM_JS(void, meadow_first_frame, (), {
  if (Module.meadow && Module.meadow.firstFrame) Module.meadow.firstFrame();
});

namespace engine {
void BrowserPage::FlushSave() {
  meadow_flush_save();
}
void BrowserPage::Vibrate(int milliseconds) {
  if (milliseconds > 0) meadow_vibrate(milliseconds);
}
bool BrowserPage::Hidden() {
  return meadow_hidden() != 0;
}
void BrowserPage::FirstFrameShown() {
  meadow_first_frame();
}
}  // namespace engine

#else

namespace engine {
void BrowserPage::FlushSave() {}
void BrowserPage::Vibrate(int) {}
bool BrowserPage::Hidden() {
  return false;
}
void BrowserPage::FirstFrameShown() {}
}  // namespace engine

#endif
