#pragma once
// Problems the player should hear about, each said once on standard error.
// A cause is said only the first time, so a save that fails at every game
// over, or anything checked every frame, prints one line and no more.

#include <string>

// Prints "brinebash: <message>" unless this cause was already reported.
void ReportOnce(const std::string& cause, const std::string& message);
// Forgets what was reported, for tests.
void ResetReports();
