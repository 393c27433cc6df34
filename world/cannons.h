#pragma once
// The cannons: a cannonball that crosses the deck in one of three lanes after
// a blinking, beeping warning, knocking figures and splintering the hull.

#include <cstdint>

class EngineScreen;
struct Texture;
struct Sound;

class Cannons {
 public:
  explicit Cannons(EngineScreen* screen);
  void Update(double seconds);
  void Draw();
  // Picks the next countdown, lane and side.
  void Rearm();
  // Puts the ball to rest off-screen and rearms; the warning light keeps its state.
  void Reset();

  // The ball is in flight while its x lies strictly between these.
  bool BallFlying() const;

  Texture* warnPicture = nullptr;
  Texture* ballPicture = nullptr;
  Sound* fireSound = nullptr;
  Sound* warnSound = nullptr;
  float lanes[3] = {258.0f, 386.0f, 601.0f};
  double countdown = 0.0;
  bool warnLit = false;
  float ballX = -300.0f;
  float ballY = 0.0f;
  float ballSpeed = 0.0f;
  int32_t lane = 0;
  bool fromLeft = false;

 private:
  void Fire();
  void CrossHull(float hullX, float shakeMagnitude, float shakeDecay);
  void HitFigures();

  EngineScreen* screen_;  // gives the player's figure and the ship
};
