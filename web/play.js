// Connects the game to the page: its canvas, its files, and what the page
// shows while it loads or when it fails.
"use strict";
var Module = {
  canvas: document.getElementById("canvas"),
  setStatus: function (text) {
    document.getElementById("status").textContent = text ? "Loading the ship…" : "";
  },
  onAbort: function () {
    document.getElementById("status").textContent = "The game stopped. Reload the page to play again.";
  },
};
window.addEventListener("load", function () { Module.canvas.focus(); });
