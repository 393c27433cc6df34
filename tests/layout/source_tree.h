#pragma once
// The program's C and C++ files as text, for the tests that read the
// source tree's layout.

#include <string>
#include <vector>

struct SourceFile {
  std::string path;  // from the tree's root, with '/'
  std::string text;
};

// Every C and C++ file of the program's folders: the tree's top-level
// folders but tests/, tools/ and fuzz/, which stand above them all, build folders
// and hidden ones.
std::vector<SourceFile> ReadSourceTree(const std::string& root);

// The folder a path starts with; "" for a file at the top.
std::string TopFolder(const std::string& path);
