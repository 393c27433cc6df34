#pragma once
// Where the game's pictures, sounds, music and font are. The code names every
// asset "Resource/<file>"; the loaders turn such a name into a path under the
// asset folder found once at start, so the game runs from any working folder
// and from a relocated install.

#include <optional>
#include <string>
#include <vector>

// The folders to try, first to last: the install's data folder beside the
// executable, the source tree the build came from, and Resource/ in the
// working folder; or only $BRINEBASH_DATA_DIR when it is set. Empty inputs
// are left out.
std::vector<std::string> AssetFolderCandidates(const char* dataDirVariable,
                                               const std::string& executablePath,
                                               const std::string& workingFolder);

// Every file the folder's MANIFEST lists, as the code names them
// ("Resource/<file>", digit patterns spelled out); nothing when there is no
// MANIFEST or a line names a file outside Resource/.
std::optional<std::vector<std::string>> ManifestFiles(const std::string& folder);

// Whether the folder holds every file its MANIFEST lists (and the MANIFEST).
bool HoldsAssets(const std::string& folder);

// The first candidate that holds the assets; empty when none does.
std::string FindAssetFolder(const std::vector<std::string>& candidates);

// The one line that says where the game looked in vain.
std::string MissingAssetsMessage(const std::vector<std::string>& candidates);

// This process's executable, symlinks resolved; empty when unknown.
std::string OwnExecutablePath();

// Makes the loaders read from `folder`; an empty folder puts back the plain
// working-folder names (what the tests use from the source tree).
void UseAssetFolder(const std::string& folder);
// "Resource/x" becomes "<asset folder>/x"; other paths are left alone.
std::string AssetPath(const char* path);
