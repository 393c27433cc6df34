/*
 * Records keyboard, mouse and text input in program-wide state that the query functions read.
 * HandleInputEvent turns each SDL event into a call of the Input* functions, which tests may call
 * directly. Presses collect in per-frame vectors cleared by BeginInputFrame; held keys last until
 * their key-up. With text entry active, each key-down also edits a malloc'd, null-terminated
 * buffer. Gamepad events go on to the gamepad state.
 */
#include "shell/input.h"

#include <SDL/SDL.h>

#include <cstdlib>
#include <cstring>

#include "shell/gamepad_input.h"
#include "shell/key_code.h"
#include "shell/keys.h"

std::vector<KeyRecord> keysPressed;
std::vector<KeyRecord> keysHeld;
std::vector<uint8_t> mouseButtonsPressed;
int32_t mouseX = 0;
int32_t mouseY = 0;
bool textEntryActive = false;
char* textInput = nullptr;
// Counts the terminator too, so 1 means empty.
int32_t textInputLength = 1;
// -1 means no limit on characters.
int32_t textInputLimit = -1;
bool textInputChanged = false;

void BeginInputFrame() {
  ForgetFramePresses();
  textInputChanged = false;
}

void ForgetFramePresses() {
  keysPressed.clear();
  mouseButtonsPressed.clear();
  BeginGamepadFrame();
}

namespace {

// Appending replaces the buffer, so a pointer read from textInput is good
// only until the next key event.
void AppendCharacter(char c) {
  int32_t oldLength = textInputLength;
  // One byte more than before: the old characters, the new one, and the terminator.
  char* grown = static_cast<char*>(std::malloc(size_t(oldLength) + 1));
  if (textInput) std::memcpy(grown, textInput, size_t(oldLength - 1));
  grown[oldLength - 1] = c;
  grown[oldLength] = '\0';
  std::free(textInput);
  textInput = grown;
  textInputLength = oldLength + 1;
}

void EditText(const KeyRecord& key) {
  uint16_t u = key.unicode;
  // Room while characters (length minus 1) are below the limit: limit 3 with length 4 has none
  // left.
  bool roomLeft = textInputLimit == -1 || textInputLength < textInputLimit + 1;
  if (u >= 32 && u <= 126 && roomLeft) {
    AppendCharacter(char(u));
    textInputChanged = true;
  } else if (key.sym == kKeyBackspace) {
    // Backspace on an empty text keeps length 1 instead of going below.
    if (textInputLength > 1) textInputLength -= 1;
    // The buffer is not shrunk; the next append copies only length-1 bytes.
    if (textInput) textInput[textInputLength - 1] = '\0';
    textInputChanged = true;
  }
}

}  // namespace

namespace {

bool AlreadyHeld(const KeyRecord& key) {
  for (const KeyRecord& k : keysHeld)
    if (k.scancode == key.scancode && k.sym == key.sym) return true;
  return false;
}

}  // namespace

// A key-down for a key already held is the key repeating (a browser repeats
// it while it stays down): a press again, for the menus and the typing, but
// not a second held record, or letting go once would leave it held.
void InputKeyDown(const KeyRecord& key) {
  keysPressed.push_back(key);
  if (!AlreadyHeld(key)) keysHeld.push_back(key);
  if (textEntryActive) EditText(key);
}

// Removes only the first record with that place; the key-up carries no symbol to compare.
void InputKeyUp(uint8_t scancode) {
  for (auto it = keysHeld.begin(); it != keysHeld.end(); ++it) {
    if (it->scancode == scancode) {
      keysHeld.erase(it);
      return;
    }
  }
}

void InputMouseMotion(int32_t x, int32_t y) {
  mouseX = x;
  mouseY = y;
  InputPointerAims();
}

void InputMouseButtonDown(uint8_t button) { mouseButtonsPressed.push_back(button); }

void HandleInputEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN: {
      KeyRecord key;
      key.scancode = GameKeyPlace(event.key.keysym.scancode);
      key.sym = GameKeyCode(int(event.key.keysym.sym));
      key.mod = int(event.key.keysym.mod);
      key.unicode = event.key.keysym.unicode;
      InputKeyDown(key);
      break;
    }
    case SDL_KEYUP:
      InputKeyUp(GameKeyPlace(event.key.keysym.scancode));
      break;
    case SDL_MOUSEMOTION:
      InputMouseMotion(int32_t(event.motion.x), int32_t(event.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
      InputMouseButtonDown(event.button.button);
      break;
    case SDL_JOYAXISMOTION:
      InputPadAxis(event.jaxis.axis, event.jaxis.value);
      break;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
      InputPadButton(event.jbutton.button, event.type == SDL_JOYBUTTONDOWN);
      break;
    case SDL_JOYHATMOTION:
      // Only the first hat is read.
      if (event.jhat.hat == 0) InputPadHat(event.jhat.value);
      break;
    // User events are the gamepad watcher's connect and lost reports.
    case SDL_USEREVENT:
      if (event.user.code == kPadConnectedEvent) InputPadConnected();
      if (event.user.code == kPadLostEvent) InputPadLost();
      break;
    default:
      break;
  }
}

namespace {

bool HasSymbol(const std::vector<KeyRecord>& keys, int sym) {
  for (const KeyRecord& k : keys)
    if (k.sym == sym) return true;
  return false;
}

bool HasScancode(const std::vector<KeyRecord>& keys, uint8_t scancode) {
  for (const KeyRecord& k : keys)
    if (k.scancode == scancode) return true;
  return false;
}

}  // namespace

bool KeyPressed(int key) { return HasSymbol(keysPressed, key); }
bool KeyHeld(int key) { return HasSymbol(keysHeld, key); }
bool PlacePressed(uint8_t scancode) { return HasScancode(keysPressed, scancode); }
bool PlaceHeld(uint8_t scancode) { return HasScancode(keysHeld, scancode); }

bool MouseButtonPressed(int button) {
  for (uint8_t b : mouseButtonsPressed)
    if (b == button) return true;
  return false;
}

void BeginTextEntry() {
  // Held keys are forgotten; their later key-ups find no record and change nothing.
  keysHeld.clear();
  textEntryActive = true;
  // Makes SDL fill keysym.unicode, which EditText reads for typed characters.
  SDL_EnableUNICODE(1);
}

void EndTextEntry() {
  textEntryActive = false;
  SDL_EnableUNICODE(0);
}

// Leaves a one-byte empty string, so textInput is not null after this.
void ResetText() {
  std::free(textInput);
  textInput = static_cast<char*>(std::malloc(1));
  textInput[0] = '\0';
  textInputLength = 1;
}

void ResetInputState() {
  keysPressed.clear();
  keysHeld.clear();
  mouseButtonsPressed.clear();
  mouseX = 0;
  mouseY = 0;
  textEntryActive = false;
  std::free(textInput);
  textInput = nullptr;
  textInputLength = 1;
  textInputLimit = -1;
  textInputChanged = false;
  ResetGamepadState();
}
