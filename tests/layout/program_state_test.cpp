// The program keeps no mutable state at namespace scope or in a function's
// statics: a game's state lives in one value, and each page's, picture set's
// and client's in a value owned by whoever uses it. The few that are
// process-wide by nature are named below, each with why.

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "layout/source_tree.h"

namespace {

// Comments, string and character literals and preprocessor lines blanked, so
// that only declarations and code are left.
std::string CodeOnly(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  bool lineStart = true;
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (c == '/' && next == '/') {
      while (i < text.size() && text[i] != '\n') ++i;
      continue;
    } else if (c == '/' && next == '*') {
      const size_t end = text.find("*/", i + 2);
      i = end == std::string::npos ? text.size() : end + 2;
      out += ' ';
    } else if (lineStart && c == '#') {
      // A directive, with its continued lines; the line's end is kept.
      while (i < text.size() && !(text[i] == '\n' && text[i - 1] != '\\')) ++i;
      continue;
    } else if (c == 'R' && next == '"') {
      const size_t open = text.find('(', i);
      const std::string close = ")" + text.substr(i + 2, open - i - 2) + "\"";
      const size_t end = text.find(close, open);
      i = end == std::string::npos ? text.size() : end + close.size();
      out += "\"\"";
    } else if (c == '"' || (c == '\'' && !(i > 0 && std::isxdigit(static_cast<unsigned char>(text[i - 1]))))) {
      // A quote after a digit is a digit separator (1'000), not a character.
      ++i;
      while (i < text.size() && text[i] != c) i += text[i] == '\\' ? 2 : 1;
      ++i;
      out += c;
      out += c;
    } else {
      out += c;
      ++i;
      if (c == '\n') {
        lineStart = true;
      } else if (!std::isspace(static_cast<unsigned char>(c))) {
        lineStart = false;
      }
      continue;
    }
    lineStart = false;
  }
  return out;
}

std::string Trimmed(const std::string& text) {
  size_t first = 0, last = text.size();
  while (first < last && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
  while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
  return text.substr(first, last - first);
}

bool StartsWithWord(const std::string& text, const std::string& word) {
  return text.compare(0, word.size(), word) == 0 &&
         (text.size() == word.size() || !(std::isalnum(static_cast<unsigned char>(text[word.size()])) ||
                                          text[word.size()] == '_'));
}

bool HasWord(const std::string& text, const std::string& word) {
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    const bool before = at == 0 || !(std::isalnum(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '_');
    const size_t end = at + word.size();
    const bool after = end == text.size() || !(std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_');
    if (before && after) return true;
  }
  return false;
}

// The text with everything between <> () [] {} taken out, for reading a
// declaration's own words.
std::string Outermost(const std::string& text) {
  std::string out;
  int depth = 0;
  for (char c : text) {
    if (c == '<' || c == '(' || c == '[' || c == '{') {
      if (depth++ == 0) out += c;
    } else if (c == '>' || c == ')' || c == ']' || c == '}') {
      if (--depth == 0) out += c;
    } else if (depth == 0) {
      out += c;
    }
  }
  return out;
}

std::string LastIdentifier(const std::string& text) {
  size_t end = text.size();
  while (end > 0 && !(std::isalnum(static_cast<unsigned char>(text[end - 1])) || text[end - 1] == '_')) --end;
  size_t start = end;
  while (start > 0 && (std::isalnum(static_cast<unsigned char>(text[start - 1])) || text[start - 1] == '_')) --start;
  return text.substr(start, end - start);
}

// The names a namespace-scope statement defines as mutable variables; none
// for a type, a function, a constant or a declaration of something defined
// elsewhere.
std::vector<std::string> MutableNames(std::string statement) {
  statement = Trimmed(statement);
  for (const char* skipped : {"using", "typedef", "template", "friend", "static_assert", "extern", "namespace",
                              "struct", "class", "union", "enum"})
    if (StartsWithWord(statement, skipped)) return {};
  if (statement.empty() || HasWord(statement, "constexpr")) return {};

  // Declarators, split at the commas outside any brackets.
  std::vector<std::string> parts{""};
  int depth = 0;
  for (char c : statement) {
    if (c == '<' || c == '(' || c == '[' || c == '{') ++depth;
    if (c == '>' || c == ')' || c == ']' || c == '}') --depth;
    if (c == ',' && depth == 0) {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  std::vector<std::string> names;
  for (size_t i = 0; i < parts.size(); ++i) {
    // The declarator without its initializer.
    std::string head = parts[i];
    int d = 0;
    for (size_t at = 0; at < head.size(); ++at) {
      const char c = head[at];
      if (c == '(' || c == '[' || c == '<') ++d;
      if (c == ')' || c == ']' || c == '>') --d;
      if (d == 0 && (c == '=' || c == '{')) {
        head = head.substr(0, at);
        break;
      }
    }
    if (HasWord(head, "operator")) return {};
    std::string name;
    const size_t paren = head.find('(');
    if (paren != std::string::npos) {
      // A pointer to a function, "void (*name)(int)"; anything else with
      // parentheses is a function's declaration.
      const std::string inside = Trimmed(head.substr(paren + 1));
      if (inside.empty() || (inside[0] != '*' && inside[0] != '&')) return {};
      name = LastIdentifier(inside.substr(0, inside.find(')')));
    } else {
      name = LastIdentifier(Outermost(head).substr(0, Outermost(head).find('[')));
    }
    // const applies to the first declarator's type and so to every one.
    const std::string type = Outermost(parts[0]);
    const bool pointer = type.find('*') != std::string::npos;
    const bool constant = HasWord(type, "const") && (!pointer || type.find("* const") != std::string::npos ||
                                                     type.find("*const") != std::string::npos);
    if (!constant && !name.empty()) names.push_back(name);
  }
  return names;
}

// "path: name" for every mutable variable at namespace scope, and
// "path: name (static in a function)" for every function's static that is not
// a constant.
std::vector<std::string> MutableStateIn(const SourceFile& file) {
  enum class Block { Namespace, Type, Code, Initializer };
  const std::string code = CodeOnly(file.text);
  std::vector<Block> blocks;
  std::vector<std::string> statements{""};  // the statement being read at each depth
  std::vector<std::string> found;
  auto at = [&]() { return blocks.empty() ? Block::Namespace : blocks.back(); };
  auto localStatic = [&](const std::string& statement) {
    const std::string s = Trimmed(statement);
    if (!StartsWithWord(s, "static") || HasWord(s, "constexpr")) return;
    for (const std::string& name : MutableNames(s.substr(6)))
      found.push_back(file.path + ": " + name + " (static in a function)");
  };
  for (char c : code) {
    std::string& statement = statements.back();
    if (c == '{') {
      const std::string s = Trimmed(statement);
      Block kind = Block::Code;
      if (at() == Block::Initializer) {
        kind = Block::Initializer;
      } else if (at() == Block::Namespace) {
        const std::string words = Outermost(s);
        if (StartsWithWord(s, "namespace") || StartsWithWord(s, "extern")) {
          kind = Block::Namespace;
        } else if (StartsWithWord(s, "struct") || StartsWithWord(s, "class") || StartsWithWord(s, "union") ||
                   StartsWithWord(s, "enum") || StartsWithWord(s, "template")) {
          const bool templateType = StartsWithWord(s, "template") && (HasWord(s, "struct") || HasWord(s, "class"));
          kind = s.find('(') == std::string::npos || templateType ? Block::Type : Block::Code;
        } else if (!s.empty() && (words.find('=') != std::string::npos || words.find('(') == std::string::npos)) {
          kind = Block::Initializer;
        }
      } else if (at() == Block::Type) {
        kind = StartsWithWord(s, "struct") || StartsWithWord(s, "class") || StartsWithWord(s, "union") ||
                       StartsWithWord(s, "enum")
                   ? Block::Type
                   : Block::Code;
      } else if (at() == Block::Code) {
        localStatic(s);
      }
      if (kind == Block::Initializer) {
        statement += c;
      } else {
        statement.clear();
      }
      blocks.push_back(kind);
      statements.emplace_back();
    } else if (c == '}') {
      if (blocks.empty()) continue;
      const Block closed = blocks.back();
      const std::string inner = statements.back();
      blocks.pop_back();
      statements.pop_back();
      if (closed == Block::Initializer) {
        statements.back() += inner + "}";
      } else if (closed == Block::Type) {
        statements.back() = "struct {}";  // a type's definition, perhaps with a declarator
      } else {
        statements.back().clear();
      }
    } else if (c == ';') {
      if (at() == Block::Namespace) {
        for (const std::string& name : MutableNames(statement)) found.push_back(file.path + ": " + name);
      } else if (at() == Block::Code) {
        localStatic(statement);
      }
      if (at() == Block::Initializer) {
        statement += c;
      } else {
        statement.clear();
      }
    } else {
      statement += c;
    }
  }
  return found;
}

std::vector<std::string> MutableStateIn(const std::vector<SourceFile>& files) {
  std::vector<std::string> found;
  for (const SourceFile& file : files)
    for (std::string& one : MutableStateIn(file)) found.push_back(std::move(one));
  return found;
}

TEST(ProgramState, MutableVariablesAreFound) {
  const SourceFile file = {"frontend/menu.cpp", R"(
#include "frontend/menu.h"
#define LIMIT(x) \
  int notAVariable = x;

namespace {
int menuPage = 0;
int Page::count = 0;
float left = 0.0f, top{1.0f};
Texture* pictures[3] = {};
const char* label = "a; b";
void (*cleanup)() = nullptr;
std::map<int, std::string> names;
Box box{0, 0, 4, 4};
// int commented = 0;
const int kPages = 3;
constexpr float kSpeed = 2.0f;
const char* const kTitle = "Menu {";
const std::vector<int> kOrder = {1, 2};
std::atomic<const int*> seen{nullptr};
struct Page {
  int index = 0;
  static int shared;
  virtual void Hide() = 0;
  Page() = default;
  void Draw() { static int drawn = 0; }
};
enum class Step { A, B };
int Count(int a, int b);
Page MakePage() {
  int local = 0;
  if (local) { local = 1; }
  static Page* made = new Page();
  static const int kFixed = 1;
  static constexpr int kFixedToo = 2;
  auto call = [] { return 1; };
  return *made;
}
}  // namespace

extern bool running;
Step Page::Draw() const { return Step::A; }
Page::Page() : index(0), pictures{} {}
bool running = true;
)"};
  EXPECT_EQ(MutableStateIn(file),
            (std::vector<std::string>{
                "frontend/menu.cpp: menuPage", "frontend/menu.cpp: count", "frontend/menu.cpp: left", "frontend/menu.cpp: top",
                "frontend/menu.cpp: pictures", "frontend/menu.cpp: label", "frontend/menu.cpp: cleanup",
                "frontend/menu.cpp: names", "frontend/menu.cpp: box", "frontend/menu.cpp: seen",
                "frontend/menu.cpp: drawn (static in a function)", "frontend/menu.cpp: made (static in a function)", "frontend/menu.cpp: running"}));
}

// Process-wide by nature, each for the reason beside it.
const std::set<std::string> kProcessWide = {
    // Run by a failed check anywhere, like a signal handler, to give the
    // display its own video mode back.
    "shell/check.cpp: fatalCleanup",
    // The process's one clock; a scripted game puts its own in.
    "shell/clock.cpp: clockOverride",
    // Where this installation's data lies, found once at start.
    "shell/asset_folder.cpp: assetFolder",
    // The problems stderr has been told of, once each a process.
    "shell/report.cpp: reported (static in a function)",
    // The one keyboard, mouse and gamepad, as SDL's event queue reports them.
    "shell/input.cpp: keysPressed", "shell/input.cpp: keysHeld", "shell/input.cpp: mouseButtonsPressed",
    "shell/input.cpp: mouseX", "shell/input.cpp: mouseY", "shell/input.cpp: textEntryActive",
    "shell/input.cpp: textInput", "shell/input.cpp: textInputLength", "shell/input.cpp: textInputLimit",
    "shell/input.cpp: textInputChanged", "shell/gamepad_input.cpp: gamepad",
    // The joystick SDL opened, and the watch on the input devices' folder.
    "shell/gamepad_device.cpp: pad", "shell/gamepad_device.cpp: padName", "shell/gamepad_device.cpp: watchFd",
    "shell/gamepad_device.cpp: inputFolderWatch",
    // SDL_mixer's one mixer.
    "shell/audio.cpp: musicVolume", "shell/audio.cpp: masterVolume",
    // SDL 1.2's one window.
    "render/video.cpp: windowSurface", "render/video.cpp: fullScreen",
    // The one GL context: its fixed state as last set, its texture names,
    // the uploads waiting for it, and which backend draws (the null one
    // records its draws for tests).
    "render/sprite.cpp: colour", "render/sprite.cpp: viewLeft", "render/sprite.cpp: viewTop",
    "render/sprite.cpp: clipOn", "render/sprite.cpp: clipLeft", "render/sprite.cpp: clipRight",
    "render/sprite.cpp: plainDrawing", "render/sprite.cpp: scissorOn", "render/sprite.cpp: scissorBox",
    "render/texture.cpp: liveGlTextures", "render/texture.cpp: pictureFilesRead",
    "render/texture.cpp: deferredPictures", "render/texture.cpp: picturesDeferred",
    "render/texture.cpp: picturesToPrime", "render/backend.cpp: backend", "render/backend.cpp: recording",
    "render/backend.cpp: records",
    // The thread that reads the pictures while SDL starts.
    "render/picture_prefetch.cpp: prefetch",
    // Shared with detached threads that wait on the score server and may
    // outlive any screen: curl's one start, the tickets, the submissions and
    // the rank queries with their answer.
    "persistence/url_download.cpp: once (static in a function)", "persistence/url_download.cpp: connectTimeoutMs",
    "persistence/url_download.cpp: totalTimeoutMs", "persistence/game_ticket.cpp: tickets (static in a function)",
    "persistence/score_submission.cpp: submissions (static in a function)",
    "persistence/rank_query.cpp: queries (static in a function)", "persistence/rank_query.cpp: rankPercent",
    "persistence/rank_query.cpp: rankPending",
};

// Not process-wide, still to move into values owned by their users. The list
// only shrinks.
const std::set<std::string> kStillToMove = {};

TEST(ProgramState, NoNewMutableStateAtNamespaceScopeOrInStatics) {
  const std::vector<SourceFile> files = ReadSourceTree(BRINEBASH_SOURCE_DIR);
  ASSERT_GT(files.size(), 10u) << "no source tree at " << BRINEBASH_SOURCE_DIR;
  std::string unexpected;
  std::set<std::string> seen;
  for (const std::string& one : MutableStateIn(files)) {
    seen.insert(one);
    if (!kProcessWide.count(one) && !kStillToMove.count(one)) unexpected += one + "\n";
  }
  EXPECT_EQ(unexpected, "") << "new mutable state: keep it in a value owned by whoever uses it";
  std::string gone;
  for (const std::set<std::string>* list : {&kProcessWide, &kStillToMove})
    for (const std::string& one : *list)
      if (!seen.count(one)) gone += one + "\n";
  EXPECT_EQ(gone, "") << "listed but no longer in the source: take it off the list";
}

}  // namespace
