#pragma once
// How the figures look: the player, pirates and captains with their feet,
// shove pictures, shadows, the stun mark and the boarders' ropes.

class Character;
class Enemy;
struct Match;
struct Texture;

// One kind of figure: its body, its feet and its three shove pictures.
struct FigureLook {
  Texture* body = nullptr;
  Texture* leftFoot = nullptr;
  Texture* rightFoot = nullptr;
  Texture* shove[3] = {};
};

struct FigurePictures {
  // Shared by every figure.
  Texture* shadow = nullptr;
  Texture* stun = nullptr;
  Texture* rope = nullptr;
  FigureLook player;
  FigureLook pirate;
  FigureLook captain;
};

// Every look is loaded with the rest, so that the first boarder of a game
// does not wait for the disk.
void LoadFigurePictures(FigurePictures& pictures);
void UnloadFigurePictures(FigurePictures& pictures);

// The ship's roll squeezes the deck toward its centre line.
void DrawFigure(const FigurePictures& pictures, const Match& match, const Character& figure);
// The rope, then the figure.
void DrawEnemy(const FigurePictures& pictures, const Match& match, const Enemy& enemy);
