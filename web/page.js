// The page's side of the game (emitted at the start of meadow.js): the save's directory on
// IndexedDB, loaded before the game starts and copied back when the game asks; pausing
// when the page is hidden; the sound unlocked by the first touch; hooks for the page and
// its tests under Module.meadow.
Module['arguments'] = ['--content', '/content'];
Module['canvas'] = document.getElementById('canvas');
Module['meadow'] = (function () {
  var meadow = { saves: 0, saveErrors: 0, firstFrameAt: 0, navigation: false };
  var syncing = false, again = false;

  // FS.syncfs must not run twice at once; a request during a copy runs after it.
  meadow.flushSave = function () {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) { meadow.saveErrors++; console.error('meadow: cannot store the save', err); }
      else meadow.saves++;
      if (again) { again = false; meadow.flushSave(); }
    });
  };
  meadow.firstFrame = function () {
    meadow.firstFrameAt = performance.now();
    var cover = document.getElementById('cover');
    if (cover) cover.remove();
  };
  // What the game holds right now (wallet, stations), for tests.
  meadow.report = function () {
    return JSON.parse(UTF8ToString(Module['_meadow_report']()));
  };
  return meadow;
})();

Module['preRun'] = (Module['preRun'] || []).concat([function () {
  // The navigation's own wasm module (web/nav); without it agents walk straight lines.
  addRunDependency('meadow-navigation');
  import('./nav/nav-bridge.js')
    .then(function (m) { return m.loadNavigation(); })
    .then(function (ok) { Module.meadow.navigation = ok === true; })
    .catch(function (err) { console.warn('meadow: no navigation module', err); })
    .finally(function () { removeRunDependency('meadow-navigation'); });
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  addRunDependency('meadow-save');
  FS.syncfs(true, function (err) {
    if (err) console.error('meadow: cannot read the save', err);
    removeRunDependency('meadow-save');
  });
}]);

Module['onRuntimeInitialized'] = function () {
  document.addEventListener('visibilitychange', function () {
    Module['_meadow_page_visibility'](document.hidden ? 1 : 0);
  });
  window.addEventListener('pagehide', function () { Module['_meadow_page_hide'](); });

  // Browsers start sound suspended until the player touches the page.
  var unlock = function () {
    var sdl = Module['SDL2'];
    var ctx = sdl && sdl.audioContext;
    if (ctx && ctx.state === 'suspended') ctx.resume();
    if (!ctx || ctx.state !== 'suspended') {
      ['touchend', 'pointerup', 'keydown'].forEach(function (e) {
        window.removeEventListener(e, unlock, true);
      });
    }
  };
  ['touchend', 'pointerup', 'keydown'].forEach(function (e) {
    window.addEventListener(e, unlock, true);
  });
};

// What stops the game before it shows (no WebGL 2, say) is told on the page itself.
Module['printErr'] = function (text) {
  console.warn(text);
  var cover = document.getElementById('cover');
  if (cover && /^meadow: /.test(text)) cover.textContent = text.replace(/^meadow: /, 'The game cannot start: ');
};

// A fault that ends the game's module leaves the page saying so instead of a frozen frame.
Module['onAbort'] = function (what) {
  var cover = document.getElementById('cover');
  if (!cover) {
    cover = document.createElement('div');
    cover.id = 'cover';
    document.body.appendChild(cover);
  }
  cover.textContent = 'The game stopped (' + what + '); reload the page to play on.';
};
