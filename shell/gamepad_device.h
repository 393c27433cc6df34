#pragma once
// Finds the gamepad: opens the first joystick SDL knows at start and looks
// again whenever a device comes or goes under /dev/input (SDL 1.2 only counts
// joysticks when its joystick part starts, so it is restarted then). Its
// findings reach the input state as SDL user events, kPadConnectedEvent and
// kPadLostEvent, in the same queue as the pad's own events.

void StartGamepads();
// Once per main-loop iteration, before the events are read; cheap when
// nothing changed.
void WatchGamepads();
void StopGamepads();
