/*
 * Walks Resource below the working directory, keeps paths whose extension is exactly .png, and
 * sorts them so the order does not depend on the file system.
 */
#include "support/game_pictures.h"

#include <algorithm>
#include <filesystem>

std::vector<std::string> GamePictureFiles() {
  std::vector<std::string> pictures;
  for (const auto& item : std::filesystem::recursive_directory_iterator("Resource"))
    if (item.path().extension() == ".png") pictures.push_back(item.path().string());
  std::sort(pictures.begin(), pictures.end());
  return pictures;
}
