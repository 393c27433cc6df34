#pragma once
// How the cannons look: the blinking warning at the hull and the ball.

class Cannons;
struct Texture;

struct CannonPictures {
  Texture* warning = nullptr;
  Texture* ball = nullptr;
};

void LoadCannonPictures(CannonPictures& pictures);
void UnloadCannonPictures(CannonPictures& pictures);
void DrawCannons(const CannonPictures& pictures, const Cannons& cannons);
