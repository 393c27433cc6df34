#pragma once
// The program-wide keyboard, mouse and text-entry state. The main loop calls
// BeginInputFrame at the start of every iteration and HandleInputEvent for
// every event; the game reads the state during the update of that iteration.

#include <cstdint>
#include <vector>

union SDL_Event;

// A key as delivered with its event.
struct KeyRecord {
  uint8_t scancode = 0;
  int sym = 0;
  int mod = 0;
  uint16_t unicode = 0;
};

extern std::vector<KeyRecord> keysPressed;
extern std::vector<KeyRecord> keysHeld;
extern std::vector<uint8_t> mouseButtonsPressed;
extern int32_t mouseX;
extern int32_t mouseY;
extern bool textEntryActive;
extern char* textInput;
extern int32_t textInputLength;
extern int32_t textInputLimit;
extern bool textInputChanged;

void BeginInputFrame();
// Forgets this frame's key, button and gamepad presses (what is held stays),
// for an overlay that takes the frame's input.
void ForgetFramePresses();
void HandleInputEvent(const SDL_Event& event);

// The same recording without an SDL event, for the shell and for tests.
void InputKeyDown(const KeyRecord& key);
void InputKeyUp(uint8_t scancode);
void InputMouseMotion(int32_t x, int32_t y);
void InputMouseButtonDown(uint8_t button);

bool KeyPressed(int key);
bool KeyHeld(int key);
// The same by the key's place on the keyboard (its scan code), whatever the
// layout names it.
bool PlacePressed(uint8_t scancode);
bool PlaceHeld(uint8_t scancode);
bool MouseButtonPressed(int button);

void BeginTextEntry();
void EndTextEntry();
void ResetText();

// SDL user event codes that the gamepad watcher sends (shell/gamepad_device).
constexpr int kPadConnectedEvent = 1;
constexpr int kPadLostEvent = 2;

// Puts the whole input state back to its start values.
void ResetInputState();
