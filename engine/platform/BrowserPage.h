#pragma once

namespace engine {

// What the game asks of the web page it runs in (the browser build only; elsewhere each
// call does nothing). The page's own script (web/page.js) mounts the save's directory on
// the browser's IndexedDB and loads it before the game starts.
class BrowserPage {
 public:
  // Where the save lives in the page's file system.
  static constexpr const char* kSaveDir = "/save";

  // Copies the save's directory to IndexedDB. Calls while one copy is under way run once
  // more after it, so the last state written always reaches the store.
  static void FlushSave();
  // A pulse of the phone's vibration motor, where the browser has one.
  static void Vibrate(int milliseconds);
  // Tells the page the first frame is drawn (for its loading screen and its tests).
  static void FirstFrameShown();
};

}  // namespace engine
