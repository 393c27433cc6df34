#pragma once
// The game's own data folder, where the profile and the best score live:
// $XDG_DATA_HOME/Brinebash, or ~/.local/share/Brinebash when that is unset.

#include <string>

// The player's home folder: HOME, or the password database when it is unset;
// empty when neither knows it.
std::string HomeFolder();

// A per-user folder after the XDG rules: the absolute xdgValue, or the home
// folder followed by underHome (e.g. "/.config"), with gameFolder appended.
// Empty when neither gives a place.
std::string XdgFolderFor(const char* xdgValue, const char* home, const char* underHome,
                         const char* gameFolder);

// The folder for the given XDG_DATA_HOME and home values (either may be
// absent). Relative values are ignored, as the XDG rules ask. Empty when
// neither gives a place.
std::string DataFolderFor(const char* xdgDataHome, const char* home);

// The folder for the current environment and user; empty when no home can
// be found, and the game then keeps its values in memory only.
std::string DataFolder();

// Creates the folder and any missing parents. A folder that already exists
// counts as success; anything in the way that is not a folder is a failure,
// and errno then tells why.
bool CreateFolders(const std::string& folder);
