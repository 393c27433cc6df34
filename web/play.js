// Connects the game to the page: its canvas, the player's files kept in the
// browser's IndexedDB across visits, the cover that shows the files coming
// and then waits for a first click or key (browsers start sound only after
// one), F11 and a hidden tab, the goodbye after Quit, the score server that
// served the page, a watch link (#watch=ID), and the one-line notices the
// page shows when something goes wrong.
"use strict";
var Module = (function () {
  // HOME in the browser: the data folder (profile, best score, replays) and
  // the settings folder both lie below it.
  var kSaves = "/home/web_user";
  // A first visit waits at most this long for the stored files.
  var kLoadWaitMs = 5000;

  var canvas = document.getElementById("canvas");
  var status = document.getElementById("status");
  var notice = document.getElementById("notice");
  var cover = document.getElementById("cover");
  var noticeTimer = null;

  // One line over the top of the picture, in the game's font and colours.
  function tell(text) {
    notice.textContent = text;
    clearTimeout(noticeTimer);
    noticeTimer = setTimeout(function () { notice.textContent = ""; }, 8000);
  }

  // Storage: loaded once before the game starts; then every file closed,
  // renamed or removed below kSaves is written to IndexedDB after the frame
  // that changed it, that file alone (and the folders above it). Another
  // tab of the game may have saved meanwhile: what this tab did not change
  // is never written, so its older view of the folder cannot erase that
  // tab's files. When loading fails nothing is ever written back, so what
  // the browser kept from before is never overwritten with an empty folder.
  var storage = { usable: false, syncing: false, told: false, changed: {} };

  function storageRefused() {
    storage.usable = false;
    tell("This browser will not keep your games: nothing is saved after this visit.");
  }

  // The folders from kSaves down to `path`, then `path` and, when it is a
  // folder, everything below it: what is stored for it.
  function entriesOf(path) {
    var paths = [];
    for (var at = path.indexOf("/", kSaves.length + 1); at > 0; at = path.indexOf("/", at + 1))
      paths.push(path.slice(0, at));
    var below = [path];
    while (below.length) {
      var next = below.pop();
      if (!FS.analyzePath(next).exists) continue;
      paths.push(next);
      if (FS.isDir(FS.stat(next).mode))
        FS.readdir(next).forEach(function (name) {
          if (name != "." && name != "..") below.push(next + "/" + name);
        });
    }
    return paths;
  }

  function savesWritten(error) {
    storage.syncing = false;
    if (error) {
      if (!storage.told) tell("The browser's storage is full or refused: this save was not kept. Playing on.");
      storage.told = true;
    } else {
      storage.told = false;
      document.documentElement.dataset.saved = String(Number(document.documentElement.dataset.saved || 0) + 1);
    }
    if (Object.keys(storage.changed).length) syncSaves();
    else if (storage.whenWritten) { var then = storage.whenWritten; storage.whenWritten = null; then(); }
  }

  // Writes the changed paths in one transaction: each that is there now
  // with the folders above it, each that is gone (and whatever lay below
  // it) removed.
  function syncSaves() {
    if (!storage.usable || storage.syncing) return;
    var paths = Object.keys(storage.changed).sort();
    storage.changed = {};
    if (!paths.length) return;
    storage.syncing = true;
    IDBFS.getDB(kSaves, function (error, db) {
      if (error) return savesWritten(error);
      var failed = null;
      try {
        var transaction = db.transaction([IDBFS.DB_STORE_NAME], "readwrite");
        var store = transaction.objectStore(IDBFS.DB_STORE_NAME);
        transaction.oncomplete = function () { savesWritten(failed); };
        transaction.onerror = function (event) { failed = failed || transaction.error || "refused"; event.preventDefault(); };
        transaction.onabort = function () { savesWritten(failed || transaction.error || "aborted"); };
        paths.forEach(function (path) {
          if (!FS.analyzePath(path).exists) {
            store.delete(path);
            store.delete(IDBKeyRange.bound(path + "/", path + "/\uffff"));
            return;
          }
          entriesOf(path).forEach(function (entry) {
            IDBFS.loadLocalEntry(entry, function (problem, stored) {
              if (problem) failed = failed || problem;
              else store.put(stored, entry);
            });
          });
        });
      } catch (e) {
        savesWritten(e);
      }
    });
  }

  // `then` runs once every change so far is written (or could not be).
  function whenSaved(then) {
    if (!storage.usable || (!storage.syncing && !Object.keys(storage.changed).length)) return then();
    storage.whenWritten = then;
    syncSaves();
  }

  var syncQueued = false;
  function noteChange(path) {
    if (!storage.usable || typeof path != "string" || path.indexOf(kSaves + "/") != 0) return;
    storage.changed[path] = true;
    if (syncQueued) return;
    syncQueued = true;
    setTimeout(function () { syncQueued = false; syncSaves(); }, 0);
  }

  function watchFileChanges() {
    var close = FS.close, rename = FS.rename, unlink = FS.unlink, rmdir = FS.rmdir;
    FS.close = function (stream) {
      var path = stream && stream.path;
      var result = close.apply(this, arguments);
      noteChange(path);
      return result;
    };
    FS.rename = function (from, to) {
      var result = rename.apply(this, arguments);
      noteChange(from);
      noteChange(to);
      return result;
    };
    FS.unlink = function (path) { var result = unlink.apply(this, arguments); noteChange(path); return result; };
    FS.rmdir = function (path) { var result = rmdir.apply(this, arguments); noteChange(path); return result; };
  }

  function loadSaves() {
    var db = null;
    try { db = window.indexedDB; } catch (e) { db = null; }
    if (!db) { storageRefused(); return; }
    FS.mount(IDBFS, {}, kSaves);
    addRunDependency("saves");
    var answered = false;
    function loaded(error) {
      if (answered) return;
      answered = true;
      if (error) storageRefused(); else { storage.usable = true; watchFileChanges(); }
      performance.mark("saves-loaded");
      removeRunDependency("saves");
    }
    setTimeout(function () { loaded("no answer"); }, kLoadWaitMs);
    try { FS.syncfs(true, loaded); } catch (e) { loaded(e); }
  }

  // The cover: the game's name and what has come of its files while they
  // load; then "Click to start" until the first click or key, which only
  // lifts it (the key is not passed to the game), starts the sound and
  // gives the canvas the keyboard. A click while the files still come lifts
  // it as soon as the game runs.
  var progress = document.getElementById("progress");
  var bar = document.getElementById("bar");
  var barDone = document.getElementById("bar-done");
  var start = document.getElementById("start");
  var gameReady = false, startWanted = false;

  function megabytes(bytes) { return (bytes / 1e6).toFixed(1); }

  // emscripten says how much of the data file has come as
  // "Downloading data... (loaded/total)".
  function showProgress(text) {
    var counts = /^Downloading data\.\.\. \((\d+)\/(\d+)\)/.exec(text || "");
    if (!counts || Number(counts[2]) <= 0) return;
    var loaded = Number(counts[1]), total = Number(counts[2]);
    progress.textContent = "Loading the ship… " + megabytes(loaded) + " of " + megabytes(total) + " MB";
    barDone.style.width = Math.min(100, (100 * loaded) / total).toFixed(1) + "%";
    document.documentElement.dataset.loadedBytes = String(loaded);
  }

  function showReady() {
    if (gameReady) return;
    gameReady = true;
    progress.hidden = true;
    bar.hidden = true;
    start.hidden = false;
    cover.classList.add("ready");
    if (startWanted) lift();
  }

  function lift() {
    cover.hidden = true;
    canvas.focus();
    if (typeof SDL != "undefined" && SDL.audioContext && SDL.audioContext.state == "suspended")
      SDL.audioContext.resume();
  }

  function liftCover(event) {
    if (cover.hidden) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    if (gameReady) lift();
    else startWanted = true;
  }
  // F11 switches the page between the window and the full screen, as it
  // switches the desktop game's window; the game itself never sees it.
  window.addEventListener("keydown", function (event) {
    if (event.key != "F11") return;
    event.preventDefault();
    event.stopImmediatePropagation();
    if (event.repeat) return;
    var page = document.documentElement;
    if (document.fullscreenElement) document.exitFullscreen().catch(function () {});
    else if (page.requestFullscreen)
      page.requestFullscreen().catch(function () { tell("The browser would not show the game on the full screen."); });
  }, true);
  window.addEventListener("keyup", function (event) {
    if (event.key == "F11") event.stopImmediatePropagation();
  }, true);
  var swallowedKey = null;
  window.addEventListener("keydown", function (event) {
    if (!cover.hidden) swallowedKey = event.code;
    liftCover(event);
  }, true);
  window.addEventListener("keyup", function (event) {
    if (swallowedKey === null || event.code !== swallowedKey) return;
    swallowedKey = null;
    event.stopImmediatePropagation();
  }, true);
  cover.addEventListener("mousedown", liftCover);
  canvas.addEventListener("mousedown", function () { canvas.focus(); });

  // A hidden page is silent (the game pauses itself); its sound comes back
  // with it.
  document.addEventListener("visibilitychange", function () {
    if (typeof SDL == "undefined" || !SDL.audioContext) return;
    if (document.hidden) SDL.audioContext.suspend();
    else if (cover.hidden && farewell.hidden) SDL.audioContext.resume();
  });

  // Quit ends the game; the page then says goodbye and offers another
  // game, which loads the page afresh once every save is written.
  var farewell = document.getElementById("farewell");
  var again = document.getElementById("again");
  function gameQuit() {
    if (typeof SDL != "undefined" && SDL.audioContext) SDL.audioContext.suspend();
    cover.hidden = true;
    farewell.hidden = false;
    again.focus();
  }
  again.addEventListener("click", function () {
    again.disabled = true;
    whenSaved(function () { location.reload(); });
  });

  // The game asks the server that served the page (its scores, tickets and
  // replays lie beside /play/), and watches the game a link names.
  function configureGame() {
    ENV.BRINEBASH_SCORE_SERVER = new URL("..", location.href).href.replace(/\/+$/, "");
    var watch = /^#watch=(.*)$/.exec(location.hash);
    if (watch) ENV.BRINEBASH_WATCH = watch[1];
  }
  // Another watch link followed while the page is open starts it afresh.
  window.addEventListener("hashchange", function () {
    if (/^#watch=/.test(location.hash)) location.reload();
  });

  return {
    canvas: canvas,
    // The page only unpacks the game's files: the game decodes each
    // picture when it first needs it and has Web Audio decode its sounds
    // while it plays on, so nothing the first frame does not show is
    // decoded before it.
    noImageDecoding: true,
    noAudioDecoding: true,
    // The browser takes a while to make the sound's AudioContext: it is
    // made while the files still download, rather than when the game opens
    // its sound.
    preInit: [function () {
      if (typeof SDL != "undefined" && !SDL.audioContext && typeof AudioContext != "undefined")
        SDL.audioContext = new AudioContext();
    }],
    // The stored files load once the WebAssembly is ready: asked for
    // earlier, IndexedDB answered later in a fresh browser
    // (tools/bench-web-load).
    preRun: [function () { performance.mark("wasm-ready"); }, configureGame, loadSaves],
    // Marks on the page's clock for whoever measures loading
    // (tools/bench-web-load): the WebAssembly ready, the stored files
    // loaded, everything the game waits for loaded, its start, and the
    // first frame (also the page's element data-first-frame-ms).
    monitorRunDependencies: function (left) {
      if (left == 0) performance.mark("all-loaded");
    },
    onRuntimeInitialized: function () { performance.mark("main"); showReady(); },
    gameQuit: gameQuit,
    // What the game says on standard error (the score server's refusals,
    // an unreachable server, a watch link that cannot be followed) is said
    // on the page too.
    printErr: function (text) {
      console.warn(text);
      var line = /^brinebash: (.+)$/.exec(text);
      if (line) tell(line[1].charAt(0).toUpperCase() + line[1].slice(1) + ".");
    },
    postRun: [function () {
      requestAnimationFrame(function () {
        performance.mark("first-frame");
        document.documentElement.dataset.firstFrameMs = String(Math.round(performance.now()));
      });
    }],
    setStatus: showProgress,
    onAbort: function () {
      cover.hidden = true;
      status.textContent = "The game stopped. Reload the page to play again.";
    },
  };
})();
