#pragma once
// A figure on the deck: position, height, velocity, two stepping feet, the
// three-picture shove, stun, mass and collision radius. Player and Enemy
// decide what the figure wants; the base moves it, keeps its feet under it,
// ends its shove and drops it into the sea when it leaves the deck.

#include <cstdint>
#include <vector>

#include "shell/mathutil.h"

class EngineScreen;
struct Texture;
struct Sound;

// pi and pi/2 as the figures use them.
constexpr float kPi = 3.14159265f;
constexpr float kHalfPi = 1.570796325f;

class Character {
 public:
  Character(float x, float y);
  virtual ~Character() = default;
  Character(const Character&) = delete;
  Character& operator=(const Character&) = delete;

  // Stun and animation timers, the end of a shove, the deck and fall step.
  virtual void Update(double seconds);
  virtual void Draw();

  // Steering or braking, then collisions, integration and the feet. The
  // input is a unit vector or (0, 0).
  // speedShare: the share of maxSpeed the input asks for (an analogue stick
  // tilted part way); 1 for keys and for every enemy.
  void Move(float inputX, float inputY, double seconds, float speedShare = 1.0f);
  // Both feet at rest beside the body, across the facing.
  void ResetFeet();
  // Starts (or restarts) the shove animation unless stunned.
  void StartShove();
  // Sets the velocity to impulse / mass, cancels a shove and stuns.
  void Knock(float stunSeconds, float impulseX, float impulseY);

  // The deck and fall step that ends the base Update.
  void DeckAndFallStep(double seconds);
  // Sinks the figure: splash, sound, and for the player the closing circle.
  void Fall();
  // The effect of a shove whose third picture has ended.
  void ApplyShove();
  // Whether a target at (tx, ty) lies within this figure's shove reach and arc.
  bool ShoveHits(float tx, float ty) const;

  bool fallen = false;
  EngineScreen* screen = nullptr;
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float vx = 0.0f;
  float vy = 0.0f;
  float vz = 0.0f;
  float movedX = 0.0f;
  float movedY = 0.0f;
  Texture* body = nullptr;
  Texture* shoveFrames[3] = {};
  Texture* leftFoot = nullptr;
  Texture* rightFoot = nullptr;
  Texture* shoveMark = nullptr;  // shared, never owned by the figure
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
};

// Resources every figure uses, loaded once by LoadCharacterResources.
extern Sound* splashSound;
extern Texture* shadowPicture;
extern Texture* stunPicture;

void LoadCharacterResources();

// Pictures are loaded once per file and shared by every figure that shows
// them (a shove mark may outlive the figure that left it); they live until
// the program ends.
Texture* SharedPicture(const char* path);
// Empties the shared pictures and hands them over, so that the next figure
// loads its own: a test that draws for real after tests that drew nothing
// then gets real textures.
std::vector<Texture*> TakeSharedPictures();
