#pragma once
// The game's pictures as the tests find them from the source tree.

#include <string>
#include <vector>

// Every .png below Resource/, sorted by path.
std::vector<std::string> GamePictureFiles();
