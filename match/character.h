#pragma once
// A figure on the deck: position, height, velocity, two stepping feet, the
// three-picture shove, stun, mass and collision radius. Player and Enemy
// decide what the figure wants; the base moves it, keeps its feet under it,
// ends its shove and drops it into the sea when it leaves the deck.

#include <cstdint>

#include "match/mathutil.h"

struct Match;

// pi and pi/2 as the figures use them.
constexpr float kPi = 3.14159265f;
constexpr float kHalfPi = 1.570796325f;

class Character {
 public:
  Character(float x, float y);

  // Stun and animation timers, the end of a shove, the deck and fall step.
  void Update(Match& match, double seconds);

  // Steering or braking, then collisions, integration and the feet. The
  // input is a unit vector or (0, 0).
  // speedShare: the share of maxSpeed the input asks for (an analogue stick
  // tilted part way); 1 for keys and for every enemy.
  void Move(Match& match, float inputX, float inputY, double seconds,
            float speedShare = 1.0f);
  // Both feet at rest beside the body, across the facing.
  void ResetFeet();
  // Starts (or restarts) the shove animation unless stunned.
  void StartShove();
  // Sets the velocity to impulse / mass, cancels a shove and stuns.
  void Knock(float stunSeconds, float impulseX, float impulseY);

  // The deck and fall step that ends the base Update.
  void DeckAndFallStep(Match& match, double seconds);
  // Sinks the figure: splash, sound, and for the player the closing circle.
  void Fall(Match& match);
  // The effect of a shove whose third picture has ended.
  void ApplyShove(Match& match);
  // Whether a target at (tx, ty) lies within this figure's shove reach and arc.
  bool ShoveHits(float tx, float ty) const;

  bool fallen = false;
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float vx = 0.0f;
  float vy = 0.0f;
  float vz = 0.0f;
  float movedX = 0.0f;
  float movedY = 0.0f;
  // The mark a shove leaves: a quarter arc, or the full round of a captain's.
  bool roundShoveMark = false;
  float footSpeed = 6.7f;
  float stepLead = 0.16f;
  float stepThreshold = 10.0f;
  float shoveReach = 50.0f;
  float shoveHalfArc = 1.0471976f;
  int32_t shoveState = 0;
  int32_t animFrame = 0;
  double frameTimer = 0.0;
  bool isPlayer = false;
  float acceleration = 0.0f;
  float maxSpeed = 0.0f;
  int32_t radius = 0;
  double stunTimer = 0.0;
  float mass = 1.0f;
  float leftFootX = 0.0f;
  float leftFootY = 0.0f;
  float rightFootX = 0.0f;
  float rightFootY = 0.0f;
  float leftTargetX = 0.0f;
  float leftTargetY = 0.0f;
  float rightTargetX = 0.0f;
  float rightTargetY = 0.0f;
  bool leftStepping = false;
  bool rightStepping = false;
  float footSpread = 0.0f;
  bool airborne = false;
  bool onRope = false;
  float angle = 0.0f;

 private:
  void StepFeet(float s);
  // The sine and cosine of a, the feet's direction across the facing.
  void FeetSinCos(float a, float& sine, float& cosine);

  // The last of those, kept because a figure on its rope, in the air or
  // standing keeps its facing from update to update: the same bits as
  // computing them again. The key is the angle's bits, so that +0 and -0
  // stay apart.
  uint32_t feetAngleBits_ = 0x7fc00000u;  // a NaN's, which no facing has
  float feetSine_ = 0.0f;
  float feetCosine_ = 0.0f;
};
