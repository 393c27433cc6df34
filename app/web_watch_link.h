#pragma once
// Watching from the board: a page opened at /play/#watch=ID (the page hands
// the id over as BRINEBASH_WATCH) downloads that game's replay from the score
// server and shows it as a recorded game is watched; Escape goes to the menu.
// An unknown id, a damaged download or a replay of other rules is said in
// one line and the page plays on; nothing the player kept is touched.

class EngineScreen;

// Starts the download, if the page was opened at a watch link; the replay is
// watched when it arrives. The screen lives as long as the page.
void WatchLinkedReplay(EngineScreen& screen);
