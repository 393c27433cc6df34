#pragma once
// The cannons: a cannonball that crosses the deck in one of three lanes after
// a blinking, beeping warning, knocking figures and splintering the hull.

#include <cstdint>

class Random;
struct Match;

// How far along its flight a cannonball hits figures, from its leading edge.
constexpr float kBallHitSpan = 96.0f;
// The ball's half height, and the warning light's lanes.
constexpr float kBallHalfHeight = 16.0f;
constexpr float kLeftHull = 150.0f;
constexpr float kRightHull = 873.0f;
// The warning blinks during the last seconds of the countdown.
constexpr double kWarningTime = 3.0;

class Cannons {
 public:
  void Update(Match& match, double seconds);
  // Picks the next countdown, lane and side.
  void Rearm(Random& random);
  // Puts the ball to rest off-screen and rearms; the warning light keeps its state.
  void Reset(Random& random);

  // The ball is in flight while its x lies strictly between these.
  bool BallFlying() const;

  float lanes[3] = {258.0f, 386.0f, 601.0f};
  double countdown = 0.0;
  bool warnLit = false;
  float ballX = -300.0f;
  float ballY = 0.0f;
  float ballSpeed = 0.0f;
  int32_t lane = 0;
  bool fromLeft = false;

 private:
  void Fire(Match& match);
  void CrossHull(Match& match, float hullX, float shakeMagnitude, float shakeDecay);
  void HitFigures(Match& match);
};
