#pragma once
// How the figures look: the player, pirates and captains with their feet,
// shove pictures, shadows, the stun mark and the boarders' ropes.

#include <vector>

class Character;
class Enemy;
struct Match;
struct Texture;

// Shared by every figure, loaded once by LoadFigurePictures.
extern Texture* shadowPicture;
extern Texture* stunPicture;
extern Texture* ropePicture;

void LoadFigurePictures();
// Pictures are loaded once per file and shared by every figure that shows
// them; they live until the program ends.
Texture* SharedPicture(const char* path);
// Empties the shared pictures and hands them over, so that the next figure
// drawn loads its own: a test that draws for real after tests that drew
// nothing then gets real textures.
std::vector<Texture*> TakeSharedPictures();

// The ship's roll squeezes the deck toward its centre line.
void DrawFigure(const Match& match, const Character& figure);
// The rope, then the figure.
void DrawEnemy(const Match& match, const Enemy& enemy);
