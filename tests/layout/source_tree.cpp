/*
 * Reads the program's source files into memory as path and text pairs for the layout tests, and
 * gives a path's first folder. Only top-level folders are walked, each recursively, so files lying
 * directly at the root are never read.
 */
#include "layout/source_tree.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

bool IsSource(const fs::path& path) {
  const std::string ext = path.extension().string();
  return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc" || ext == ".c";
}

}  // namespace

std::vector<SourceFile> ReadSourceTree(const std::string& root) {
  std::vector<SourceFile> files;
  for (const fs::directory_entry& top : fs::directory_iterator(root)) {
    const std::string name = top.path().filename().string();
    // Skips tests, tools, fuzz, hidden folders and any whose name starts with build; rfind at
    // position 0 is a prefix test.
    if (!top.is_directory() || name == "tests" || name == "tools" || name == "fuzz" ||
        name.rfind("build", 0) == 0 || name.rfind('.', 0) == 0)
      continue;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(top.path())) {
      if (!entry.is_regular_file() || !IsSource(entry.path())) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::ostringstream text;
      text << in.rdbuf();
      // Relative paths with forward slashes, so names match entries like shell/input.cpp on every
      // platform.
      files.push_back({fs::relative(entry.path(), root).generic_string(), text.str()});
    }
  }
  return files;
}

std::string TopFolder(const std::string& path) {
  size_t slash = path.find('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}
