/*
 * Gathers every picture and sound of a match into one DeckPictures and draws a whole match from
 * it, back to front. The shove and wood pictures share one MarkPictures, loaded by two calls and
 * freed by a single UnloadMarkPictures.
 */
#include "scene/deck_drawing.h"

#include "match/match.h"

void LoadDeckPresentation(DeckPictures& pictures) {
  LoadFigurePictures(pictures.figures);
  LoadShoveMarkPictures(pictures.marks);
  LoadShipPictures(pictures.ship);
  LoadCannonPictures(pictures.cannons);
  LoadSeaPictures(pictures.sea);
  LoadWoodFragmentPictures(pictures.marks);
  LoadMatchSounds(pictures.sounds);
  LoadDeathCirclePictures(pictures.circle);
}

void UnloadDeckPresentation(DeckPictures& pictures) {
  UnloadFigurePictures(pictures.figures);
  UnloadMarkPictures(pictures.marks);
  UnloadShipPictures(pictures.ship);
  UnloadCannonPictures(pictures.cannons);
  UnloadSeaPictures(pictures.sea);
  UnloadMatchSounds(pictures.sounds);
  UnloadDeathCirclePictures(pictures.circle);
}

void DrawDeck(const DeckPictures& pictures, const CircleShade& shade, const Match& match,
              const std::function<void(const Match&)>& between) {
  // Each later draw covers the ones before it, so the figures stand over the marks, and the
  // cannons and splinters over the figures.
  if (match.InGame()) {
    // The sea beneath the deck's opaque planks and the hull is never seen.
    DrawSeaAround(pictures.sea, match.sea, HiddenColumns(pictures.ship, match.ship));
    DrawShip(pictures.ship, match.ship);
    DrawDeckScore(pictures.ship, match.score);
    DrawShoveMarks(pictures.marks, match.shoveMarks);
    DrawFigure(pictures.figures, match, match.player);
    for (const Enemy& enemy : match.enemies) DrawEnemy(pictures.figures, match, enemy);
    DrawCannons(pictures.cannons, match.cannons);
    for (const WoodFragment& fragment : match.woodFragments) DrawWoodFragment(pictures.marks, fragment);
    if (between) between(match);
  } else {
    DrawSea(pictures.sea, match.sea);
  }
  // The circle is drawn last whether or not a game is on, over everything else.
  DrawDeathCircle(pictures.circle, shade, match.circle);
}
