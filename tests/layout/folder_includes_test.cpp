// The program's folders include one another only downward: no two folders
// reach each other through their #include "..." lines, and the rules of a
// game include nothing but the rules, so that they build and run without a
// window, a file or the pages around them. Only the platform and the
// drawing include SDL and OpenGL; everything else runs without a screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "layout/source_tree.h"

namespace {

// The folders that make up the rules of a game.
const std::set<std::string> kRulesFolders = {"exact_math", "match", "replay"};
// The folders that may include SDL's and OpenGL's headers.
const std::set<std::string> kPlatformFolders = {"shell", "render"};

// Folder -> the folders it includes, each with the first include line seen
// that does it ("game/engine_screen.cpp includes frontend/pause_overlay.h").
using FolderGraph = std::map<std::string, std::map<std::string, std::string>>;

// Two passes over the files: the first collects every top folder that holds a file, so that an
// include naming a folder with no files, such as "nowhere/else.h" in the tests, adds no edge.
// Files whose top folder is empty add no node.
FolderGraph GraphOf(const std::vector<SourceFile>& files) {
  std::set<std::string> folders;
  for (const SourceFile& file : files)
    if (!TopFolder(file.path).empty()) folders.insert(TopFolder(file.path));
  // Only quoted includes at the start of a line match, with spaces allowed before and after the
  // '#'. A line such as "// #include ..." or an angle-bracket include never adds an edge.
  static const std::regex kInclude(R"(^\s*#\s*include\s*"([^"]+)\")");
  FolderGraph graph;
  for (const SourceFile& file : files) {
    const std::string from = TopFolder(file.path);
    if (from.empty()) continue;
    // Every folder with a file gets a node even when it includes no other folder. Every edge
    // target is such a folder, so graph.at in Cycles never misses, and the real-tree test can
    // check that a folder is present.
    graph[from];
    std::istringstream lines(file.text);
    std::string line;
    std::smatch match;
    while (std::getline(lines, line)) {
      if (!std::regex_search(line, match, kInclude)) continue;
      const std::string target = match[1];
      const std::string to = TopFolder(target);
      // An include of the file's own folder is no edge, so no folder forms a cycle with itself
      // alone.
      if (to.empty() || to == from || !folders.count(to)) continue;
      // emplace keeps the first include line seen for a pair, and later lines naming the same pair
      // leave it unchanged.
      graph[from].emplace(to, file.path + " includes " + target);
    }
  }
  return graph;
}

// One message for every knot of folders that reach one another: its
// folders, and the shortest way round from the first of them back to it.
std::vector<std::string> Cycles(const FolderGraph& graph) {
  // Breadth-first search over the edges. The start folder ends up in its own set only when some
  // way leads back to it.
  auto reachable = [&](const std::string& start) {
    std::set<std::string> seen;
    std::deque<std::string> queue{start};
    while (!queue.empty()) {
      std::string at = queue.front();
      queue.pop_front();
      auto edges = graph.find(at);
      if (edges == graph.end()) continue;
      for (const auto& [to, why] : edges->second)
        if (seen.insert(to).second) queue.push_back(to);
    }
    return seen;
  };
  std::map<std::string, std::set<std::string>> reaches;
  for (const auto& [folder, edges] : graph) reaches[folder] = reachable(folder);

  std::vector<std::string> messages;
  std::set<std::string> reported;
  // The map iterates in name order, so each knot is reported once, from its alphabetically first
  // folder; its other members are then skipped through reported. For example, game and pages reach
  // each other, so the knot is reported from game and pages is skipped.
  for (const auto& [start, startReaches] : reaches) {
    // A folder that cannot reach itself lies on no cycle.
    if (reported.count(start) || !startReaches.count(start)) continue;
    std::vector<std::string> knot;
    // The knot is every folder reachable from start that also reaches start back, start included.
    // It comes out sorted because startReaches is a set. In the a/b/c/d test, d is reached but
    // never reaches back, so it is left out.
    for (const std::string& other : startReaches)
      if (reaches[other].count(start)) knot.push_back(other);
    reported.insert(knot.begin(), knot.end());

    // Breadth first from start, back to start.
    std::map<std::string, std::string> cameFrom;
    std::deque<std::string> queue{start};
    bool closed = false;
    std::string last;
    // Because the search is breadth-first, the first edge found back to start closes the shortest
    // way round, and last is the folder just before start. For a->b->c->a: b came from a, c came
    // from b, and c's edge to a closes the walk with last = c.
    while (!queue.empty() && !closed) {
      std::string at = queue.front();
      queue.pop_front();
      for (const auto& [to, why] : graph.at(at)) {
        if (to == start) {
          last = at;
          closed = true;
          break;
        }
        if (!cameFrom.count(to)) {
          cameFrom[to] = at;
          queue.push_back(to);
        }
      }
    }
    std::vector<std::string> path{start};
    // The walk follows cameFrom back from last and inserts each folder just after start, so the
    // path reads forward. With last = c this gives [a, c], then [a, b, c], and the push_back below
    // closes it as a, b, c, a.
    for (std::string at = last; at != start; at = cameFrom.at(at)) path.insert(path.begin() + 1, at);
    path.push_back(start);

    std::string message = "folders that include one another:";
    for (const std::string& folder : knot) message += " " + folder;
    message += "\n  cycle: ";
    for (size_t i = 0; i < path.size(); ++i) message += (i ? " -> " : "") + path[i];
    // One evidence line per hop, taken from the first include stored for that pair.
    for (size_t i = 0; i + 1 < path.size(); ++i)
      message += "\n    " + graph.at(path[i]).at(path[i + 1]);
    messages.push_back(message);
  }
  return messages;
}

// Only direct edges count: a rules folder may include another rules folder, such as match
// including exact_math, but any edge from a rules folder to another folder is named with its
// include line.
std::vector<std::string> RulesReachingOut(const FolderGraph& graph) {
  std::vector<std::string> messages;
  for (const auto& [folder, edges] : graph) {
    if (!kRulesFolders.count(folder)) continue;
    for (const auto& [to, why] : edges)
      if (!kRulesFolders.count(to)) messages.push_back("the rules include " + to + "/: " + why);
  }
  return messages;
}

// Every include of SDL or OpenGL outside the platform's folders.
std::vector<std::string> PlatformIncludesOutside(const std::vector<SourceFile>& files) {
  // Quoted or angle-bracket includes whose path starts with SDL, GL, GLES plus digits, or EGL,
  // followed by '/', '_' or '.'. So "SDL.h" matches and "SDLish/thing.h" does not.
  static const std::regex kPlatformInclude(R"(^\s*#\s*include\s*[<"]((SDL|GL|GLES[0-9]*|EGL)[/_.][^>"]*)[>"])");
  std::vector<std::string> messages;
  for (const SourceFile& file : files) {
    // Files in shell and render are skipped; every other file is checked, including one whose top
    // folder is empty.
    if (kPlatformFolders.count(TopFolder(file.path))) continue;
    std::istringstream lines(file.text);
    std::string line;
    std::smatch match;
    while (std::getline(lines, line))
      if (std::regex_search(line, match, kPlatformInclude))
        messages.push_back(file.path + " includes " + match[1].str());
  }
  return messages;
}

// Each message ends in a newline, and an empty list gives an empty string. Comparing the result to
// "" therefore prints every message when the check fails.
std::string Joined(const std::vector<std::string>& messages) {
  std::string all;
  for (const std::string& message : messages) all += message + "\n";
  return all;
}

// game reaches pages through screen.cpp and comes back through quit.cpp; quit.cpp's commented
// include is ignored. app only includes game, and shell's include of "nowhere" is dropped, so just
// two knots are found.
TEST(FolderIncludes, CyclesAreFoundAndNamed) {
  const std::vector<SourceFile> files = {
      {"app/main.cpp", "#include \"game/screen.h\"\n"},
      {"game/screen.cpp", "#include \"game/screen.h\"\n#include <SDL/SDL.h>\n #  include \"pages/menu.h\"\n"},
      {"pages/menu.cpp", "#include \"pages/menu.h\"\n#include \"shell/input.h\"\n"},
      {"pages/quit.cpp", "// #include \"app/main.h\" is not an include\n#include \"game/screen.h\"\n"},
      {"shell/input.cpp", "#include \"shell/input.h\"\n#include \"nowhere/else.h\"\n"},
      {"match/match.cpp", "#include \"world/ship.h\"\n"},
      {"world/ship.cpp", "#include \"match/random.h\"\n"},
  };
  const std::vector<std::string> cycles = Cycles(GraphOf(files));
  ASSERT_EQ(cycles.size(), 2u) << Joined(cycles);
  EXPECT_EQ(cycles[0],
            "folders that include one another: game pages\n"
            "  cycle: game -> pages -> game\n"
            "    game/screen.cpp includes pages/menu.h\n"
            "    pages/quit.cpp includes game/screen.h");
  EXPECT_EQ(cycles[1],
            "folders that include one another: match world\n"
            "  cycle: match -> world -> match\n"
            "    match/match.cpp includes world/ship.h\n"
            "    world/ship.cpp includes match/random.h");
}

TEST(FolderIncludes, LongestWayRoundIsNamedInFull) {
  const std::vector<SourceFile> files = {
      {"a/x.cpp", "#include \"b/x.h\"\n"},
      {"b/x.cpp", "#include \"c/x.h\"\n"},
      {"c/x.cpp", "#include \"a/x.h\"\n#include \"d/x.h\"\n"},
      {"d/x.cpp", ""},
  };
  const std::vector<std::string> cycles = Cycles(GraphOf(files));
  ASSERT_EQ(cycles.size(), 1u) << Joined(cycles);
  EXPECT_NE(cycles[0].find("cycle: a -> b -> c -> a"), std::string::npos) << cycles[0];
}

TEST(FolderIncludes, RulesThatIncludeAnythingElseAreNamed) {
  const std::vector<SourceFile> files = {
      {"replay/watch.cpp", "#include \"game/screen.h\"\n#include \"match/match.h\"\n"},
      {"match/match.cpp", "#include \"exact_math/trig.h\"\n"},
      {"game/screen.cpp", "#include \"match/match.h\"\n"},
  };
  EXPECT_EQ(RulesReachingOut(GraphOf(files)),
            std::vector<std::string>{"the rules include game/: replay/watch.cpp includes game/screen.h"});
}

TEST(FolderIncludes, SdlAndOpenGlOutsideThePlatformAreNamed) {
  const std::vector<SourceFile> files = {
      {"shell/input.cpp", "#include <SDL/SDL.h>\n"},
      {"render/video.cpp", "#include <GL/gl.h>\n#include <SDL/SDL_ttf.h>\n"},
      {"app/main.cpp", "#include <SDL/SDL_mixer.h>\n#include <cstdio>\n// #include <SDL/SDL.h>\n"},
      {"game/screen.cpp", "#include \"shell/input.h\"\n  #  include <GL/glu.h>\n"},
      {"frontend/menu.cpp", "#include <SDL.h>\n#include <SDLish/thing.h>\n"},
  };
  // Messages follow file order, then line order. The shell and render files, the commented line
  // and SDLish add nothing.
  EXPECT_EQ(PlatformIncludesOutside(files),
            (std::vector<std::string>{"app/main.cpp includes SDL/SDL_mixer.h", "game/screen.cpp includes GL/glu.h",
                                      "frontend/menu.cpp includes SDL.h"}));
}

TEST(FolderIncludes, TheProgramsFoldersIncludeOnlyDownward) {
  const std::vector<SourceFile> files = ReadSourceTree(BRINEBASH_SOURCE_DIR);
  const FolderGraph graph = GraphOf(files);
  // A tree found where it was not expected would pass for want of files.
  for (const std::string& folder : kRulesFolders) ASSERT_TRUE(graph.count(folder)) << folder;
  ASSERT_TRUE(graph.count("game"));

  // Each check prints its offending include lines in full if the program's own tree breaks a rule.
  EXPECT_EQ(Joined(Cycles(graph)), "");
  EXPECT_EQ(Joined(RulesReachingOut(graph)), "");
  EXPECT_EQ(Joined(PlatformIncludesOutside(files)), "");
}

}  // namespace
