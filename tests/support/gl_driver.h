#pragma once
// At shutdown the game closes its display (SDL_Quit), and the GL loader
// unloads Mesa's software driver with it. LeakSanitizer checks for leaks only
// after that, and the driver's own leftovers (libX11 keeps pointers to them)
// then appear as leaks in "<unknown module>", which no suppression can name.
// Keeping the driver loaded for the whole process lets the report name the
// driver's libraries, which tests/lsan.supp already leaves out; the game's
// own code is never in an unloaded module, so its leaks are still reported.

#include <string>

// The file of Mesa's software driver (swrast_dri.so), or empty.
std::string SoftwareGlDriverPath();

// LD_PRELOAD for a child that should keep the driver loaded: the sanitizer
// runtime first when this process uses a shared one (it must come first),
// then the driver. Empty when there is nothing to preload.
std::string PreloadKeepingGlDriver();

// Loads the driver into this process for good (for the in-process game).
void KeepGlDriverLoaded();
