#include "scene/deck_drawing.h"

#include "match/match.h"
#include "scene/cannon_drawing.h"
#include "scene/death_circle_drawing.h"
#include "scene/deck_marks_drawing.h"
#include "scene/figure_drawing.h"
#include "scene/match_sounds.h"
#include "scene/sea_drawing.h"
#include "scene/ship_drawing.h"

void LoadDeckPresentation(DeckPictures& pictures) {
  LoadFigurePictures();
  LoadShipPictures();
  LoadCannonPictures(pictures.cannons);
  LoadSeaPictures();
  LoadWoodFragmentPictures();
  LoadMatchSounds();
  LoadDeathCirclePictures(pictures.circle);
}

void DrawDeck(const DeckPictures& pictures, const Match& match, void (*between)(const Match&)) {
  if (match.InGame()) {
    // The sea beneath the deck's opaque planks and the hull is never seen.
    DrawSeaAround(match.sea, HiddenColumns(match.ship));
    DrawShip(match.ship);
    DrawDeckScore(match.score);
    DrawShoveMarks(match.shoveMarks);
    DrawFigure(match, match.player);
    for (const Enemy& enemy : match.enemies) DrawEnemy(match, enemy);
    DrawCannons(pictures.cannons, match.cannons);
    for (const WoodFragment& fragment : match.woodFragments) DrawWoodFragment(fragment);
    if (between) between(match);
  } else {
    DrawSea(match.sea);
  }
  DrawDeathCircle(pictures.circle, match.circle);
}
