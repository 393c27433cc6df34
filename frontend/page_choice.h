#pragma once
// What the player asked a front-end page for; the game screen carries it out
// once the page's update is over.

#include <cstdint>

enum class PageChoice : int32_t {
  None,
  Play,          // a new game
  PlayTutorial,  // a new game, held by the tutorial's pages
  BackToMenu,    // the title menu's main page
};
