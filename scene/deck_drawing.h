#pragma once
// Loads the pictures and sounds of a match and draws one.

#include <functional>

#include "scene/cannon_drawing.h"
#include "scene/death_circle_drawing.h"
#include "scene/deck_marks_drawing.h"
#include "scene/figure_drawing.h"
#include "scene/match_sounds.h"
#include "scene/sea_drawing.h"
#include "scene/ship_drawing.h"

struct Match;

// The deck's pictures and sounds, kept by the game screen.
struct DeckPictures {
  FigurePictures figures;
  MarkPictures marks;
  ShipPictures ship;
  CannonPictures cannons;
  SeaPictures sea;
  MatchSounds sounds;
  CirclePictures circle;
};

// Every picture and sound of the deck, in the order a first frame wants them.
void LoadDeckPresentation(DeckPictures& pictures);
// Frees them all and leaves the pictures empty.
void UnloadDeckPresentation(DeckPictures& pictures);
// The sea, and in a game the ship, the shove marks, the figures, the cannons
// and the splinters. `between` runs last, before the death circle.
void DrawDeck(const DeckPictures& pictures, const CircleShade& shade, const Match& match,
              const std::function<void(const Match&)>& between = nullptr);
