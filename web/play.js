// Connects the game to the page: its canvas, the player's files kept in the
// browser's IndexedDB across visits, the cover that waits for a first click
// or key (browsers start sound only after one), the score server that served
// the page, a watch link (#watch=ID), and the one-line notices the page
// shows while it loads or when something goes wrong.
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

  // Storage: loaded once before the game starts, then every file closed,
  // renamed or removed below kSaves is copied out after the frame that
  // changed it. When loading fails nothing is ever written back, so what
  // the browser kept from before is never overwritten with an empty folder.
  var storage = { usable: false, syncing: false, again: false, told: false };

  function storageRefused() {
    storage.usable = false;
    tell("This browser will not keep your games: nothing is saved after this visit.");
  }

  function syncSaves() {
    if (!storage.usable) return;
    if (storage.syncing) { storage.again = true; return; }
    storage.syncing = true;
    FS.syncfs(false, function (error) {
      storage.syncing = false;
      if (error) {
        if (!storage.told) tell("The browser's storage is full or refused: this save was not kept. Playing on.");
        storage.told = true;
      } else {
        storage.told = false;
        document.documentElement.dataset.saved = String(Number(document.documentElement.dataset.saved || 0) + 1);
      }
      if (storage.again) { storage.again = false; syncSaves(); }
    });
  }

  var syncQueued = false;
  function noteChange(path) {
    if (!storage.usable || typeof path != "string" || path.indexOf(kSaves + "/") != 0) return;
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
    FS.rename = function (from, to) { var result = rename.apply(this, arguments); noteChange(to); return result; };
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

  // The cover: the first click or key only lifts it (the key is not passed
  // to the game), starts the sound and gives the canvas the keyboard.
  function liftCover(event) {
    if (cover.hidden) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    cover.hidden = true;
    canvas.focus();
    if (typeof SDL != "undefined" && SDL.audioContext && SDL.audioContext.state == "suspended")
      SDL.audioContext.resume();
  }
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
    onRuntimeInitialized: function () { performance.mark("main"); },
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
    setStatus: function (text) { status.textContent = text ? "Loading the ship…" : ""; },
    onAbort: function () { status.textContent = "The game stopped. Reload the page to play again."; },
  };
})();
