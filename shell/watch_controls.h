#pragma once
// The keys and gamepad buttons of watching a recorded game, read together:
//   pause and resume   Space        A or Start
//   ten seconds back   Left         d-pad left
//   ten seconds on     Right        d-pad right
//   slower, faster     [ and ]      left and right shoulder
//                      (and the keypad's - and +, taken from the volume)
//   back to the start  Home         Back
//   stop watching      Escape       B

struct WatchCommands {
  bool pause = false;
  bool back = false;
  bool forth = false;
  bool slower = false;
  bool faster = false;
  bool restart = false;
  bool stop = false;
  // Any key or button pressed this frame, a command or not.
  bool anyInput = false;
};

// The commands pressed this frame.
WatchCommands ReadWatchCommands();
