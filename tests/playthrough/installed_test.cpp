// An installed copy: `cmake --install` into a fresh prefix, started from the
// root folder through a symlink given as a relative path and with --window,
// reads its pictures from the prefix, shows the title menu in a 1024x768
// window and quits cleanly.

#include <X11/keysym.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "playthrough/support/playthrough.h"

namespace {

using Installed = Playthrough;

// What xwininfo says of the game's window and its children.
std::string WindowTree(const std::string& display) {
  std::string tree;
  FILE* pipe = popen(("xwininfo -display " + display + " -name Brinebash -children 2>&1").c_str(), "r");
  if (!pipe) return "";
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe)) tree += buffer;
  pclose(pipe);
  return tree;
}

// The files the process has open, as their paths.
std::vector<std::string> OpenFiles(pid_t pid) {
  std::vector<std::string> files;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    const auto target = std::filesystem::read_symlink(entry.path(), error);
    if (!error) files.push_back(target.string());
  }
  return files;
}

TEST_F(Installed, StartsFromTheRootFolderThroughASymlinkAndQuits) {
  const std::string prefix = Out("prefix");
  ASSERT_TRUE(MakeFreshFolder(prefix));
  const std::string install = "'" CMAKE_COMMAND "' --install '" BRINEBASH_BUILD_DIR "' --prefix '" + prefix +
                              "' >'" + Out("install.log") + "' 2>&1";
  ASSERT_EQ(std::system(install.c_str()), 0) << ReadFileBytes(Out("install.log")).value_or("");
  const std::string data = prefix + "/share/brinebash";
  for (const char* file : {"/bin/brinebash", "/bin/brinebash-verify", "/bin/brinebash-scored", "/share/brinebash/MANIFEST",
                           "/share/brinebash/LiberationSans-Bold.ttf", "/share/brinebash/num/7.png",
                           "/share/doc/brinebash/LiberationSans-Bold.LICENSE.txt"}) {
    EXPECT_TRUE(FileExists(prefix + file)) << file;
  }

  // A player's link to the game somewhere else, called by a relative path.
  const std::string link = Out("links/b");
  ASSERT_TRUE(MakeFreshFolder(Out("links")));
  ASSERT_EQ(symlink((prefix + "/bin/brinebash").c_str(), link.c_str()), 0);

  // A known player, so that the title menu comes first.
  const std::string home = Out("data");
  ASSERT_TRUE(MakeFreshFolder(home + "/Brinebash"));
  ASSERT_TRUE(WriteFileBytes(ProfilePath(home), ProfileBytes(Profile{0, 0, "Installer"})));

  GameRunOptions options;
  options.program = link.substr(1);
  options.workingFolder = "/";
  options.dataHome = home;
  options.serverUrl = "http://127.0.0.1:9";
  options.logPrefix = Out("game");
  options.arguments = {"--window"};
  auto game = StartGame(options);
  ASSERT_TRUE(ExpectScreen("title-menu", [&](const Image& s) { return TitleMenuScreen(s, *pictures, 0); }));

  // The font stays open while the game runs: it is the installed one.
  const auto files = OpenFiles(game->Process().Pid());
  EXPECT_NE(std::find(files.begin(), files.end(), data + "/LiberationSans-Bold.ttf"), files.end())
      << "the installed font is not open";

  // In a window the view is the named window's own child; full screen puts
  // it into a screen-sized window of its own.
  const std::string tree = WindowTree(xServer->Display());
  EXPECT_NE(tree.find("1 child:"), std::string::npos) << tree;
  EXPECT_NE(tree.find("1024x768+0+0"), std::string::npos) << tree;

  ASSERT_TRUE(SelectMenuItem(0, 3));
  x->Tap(XK_Return);
  ExpectCleanExit(*game, 30);
}

}  // namespace
