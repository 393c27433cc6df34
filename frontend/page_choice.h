#pragma once
// What the player asked a front-end page for; the game screen carries it out
// once the page's update is over.

#include <cstdint>

enum class PageChoice : int32_t {
  None,
  Play,           // a new game
  PlayTutorial,   // a new game, held by the tutorial's pages
  BackToMenu,     // the title menu's main page
  ChangeName,     // the name prompt, from the statistics page
  NameDone,       // the name prompt is over: back to the page it came from
  WatchBestGame,  // the best game's replay, from the statistics page
  WorldBest,      // the world's best games, from the statistics page
  BackToStats,    // the statistics page, from the world's best games
  WatchWorldBest, // a downloaded game of the world's best is ready to watch
  Quit,           // the program ends, the profile saved
};
