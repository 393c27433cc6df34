/*
 * Drives a headless Chromium over the DevTools protocol through a pair of pipes. The constructor
 * forks the browser with its command pipe on descriptor 3 and its answer pipe on 4, then attaches
 * to a first page. Every command goes through Command, which sends a NUL-terminated JSON message
 * with a rising id and reads messages until the answer with that id comes. Events read on the way
 * (console lines, exceptions, screencast frames) go to NoteEvent, which keeps them in members that
 * ConsoleText and NextFrame read later. Bytes read past a message wait in buffered for the next
 * ReadMessage.
 */
#include "web/devtools_browser.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "server/headless_chromium.h"

namespace {

// Each Command waits at most 30 s for its answer, and any events read meanwhile use up that same
// time.
constexpr int kAnswerTimeoutMs = 30000;

// A monotonic clock for deadlines; FrameAge uses the wall clock instead because the browser stamps
// frames in seconds since the epoch.
long long NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// Each character adds six bits, and a byte is emitted whenever eight or more are held. For four
// characters the count goes 6 (nothing), 12 (one byte, 4 left), 10 (one byte, 2 left), 8 (one
// byte, 0 left), so three bytes. High bits may shift out of the 32-bit value without harm, since
// only the lowest count+8 are ever read.
std::string DecodeBase64(const std::string& text) {
  static const std::string kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string bytes;
  uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    const size_t value = kAlphabet.find(c);
    if (value == std::string::npos) continue;  // padding and line breaks
    bits = bits << 6 | uint32_t(value);
    count += 6;
    if (count >= 8) {
      count -= 8;
      bytes += char((bits >> count) & 0xFF);
    }
  }
  return bytes;
}

// Any failure leaves problem set and sessionId empty, so Started() is false; the destructor still
// cleans up whatever was made.
DevToolsBrowser::DevToolsBrowser(int width, int height) {
  if (FindChromium().empty()) {
    problem = "chromium is not installed";
    return;
  }
  char folderTemplate[] = "/tmp/brinebash-devtools-XXXXXX";
  if (!mkdtemp(folderTemplate)) {
    problem = "no temporary folder";
    return;
  }
  profileFolder = folderTemplate;
  int commands[2], answers[2];
  // O_CLOEXEC keeps the pipe ends out of the browser; dup2 below makes descriptors 3 and 4 without
  // that flag, so only those survive execv.
  if (pipe2(commands, O_CLOEXEC) != 0 || pipe2(answers, O_CLOEXEC) != 0) {
    problem = "no pipes";
    return;
  }
  std::vector<std::string> line = HeadlessChromiumLine(profileFolder + "/profile");
  line.insert(line.end(), {"--autoplay-policy=no-user-gesture-required", "--remote-debugging-pipe",
                           "--window-size=" + std::to_string(width) + "," + std::to_string(height),
                           "about:blank"});
  pid = fork();
  if (pid == 0) {
    // The browser reads commands on descriptor 3 and answers on 4.
    dup2(commands[0], 3);
    dup2(answers[1], 4);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    // A process group of its own lets the destructor kill the browser's helper processes along
    // with it.
    setpgid(0, 0);
    std::vector<char*> argv;
    for (const std::string& a : line) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only when execv fails; _exit avoids running the parent's exit handlers and test
    // cleanup in the child.
    _exit(127);
  }
  // The parent closes the child's ends so that a browser exit reads as end of file and writes fail
  // instead of blocking.
  close(commands[0]);
  close(answers[1]);
  toBrowser = commands[1];
  fromBrowser = answers[0];
  if (pid < 0) {
    problem = "fork failed";
    return;
  }

  // The view size must be set before AttachNewPage, which sizes each page from it.
  viewWidth = width;
  viewHeight = height;
  sessionId = AttachNewPage();
  if (!sessionId.empty()) tabs.push_back(sessionId);
}

std::string DevToolsBrowser::AttachNewPage() {
  // An empty session addresses the browser itself. With flatten, the page's messages travel on the
  // same pipe carrying their sessionId.
  const nlohmann::json created = Command("Target.createTarget", {{"url", "about:blank"}}, "");
  if (!created.contains("targetId")) return "";
  const nlohmann::json attached =
      Command("Target.attachToTarget", {{"targetId", created["targetId"]}, {"flatten", true}}, "");
  if (!attached.contains("sessionId")) return "";
  const std::string session = attached["sessionId"].get<std::string>();
  // Runtime.enable makes the page report console calls and exceptions, which NoteEvent collects.
  Command("Page.enable", nlohmann::json::object(), session);
  Command("Runtime.enable", nlohmann::json::object(), session);
  Command("Emulation.setDeviceMetricsOverride",
          {{"width", viewWidth}, {"height", viewHeight}, {"deviceScaleFactor", 1}, {"mobile", false}}, session);
  return session;
}

int DevToolsBrowser::OpenTab() {
  const std::string session = AttachNewPage();
  if (session.empty()) return -1;
  tabs.push_back(session);
  // Tabs are numbered in opening order; the constructor's page is 0.
  return int(tabs.size()) - 1;
}

void DevToolsBrowser::UseTab(int tab, bool toFront) {
  // An out-of-range number leaves the tab in use unchanged.
  if (tab < 0 || size_t(tab) >= tabs.size()) return;
  sessionId = tabs[size_t(tab)];
  if (toFront) Page("Page.bringToFront");
}

DevToolsBrowser::~DevToolsBrowser() {
  if (toBrowser >= 0) close(toBrowser);
  if (fromBrowser >= 0) close(fromBrowser);
  if (pid > 0) {
    // The negative pid reaches the whole group; the second kill also reaches the browser if it had
    // not yet made its group. waitpid then reaps it.
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  if (!profileFolder.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(profileFolder, ignored);
  }
}

nlohmann::json DevToolsBrowser::Page(const std::string& method, const nlohmann::json& params) {
  return Command(method, params, sessionId);
}

nlohmann::json DevToolsBrowser::Command(const std::string& method, const nlohmann::json& params,
                                        const std::string& session) {
  // Ids only rise, so an answer to an earlier, unwaited message never matches this one.
  const int id = nextId++;
  nlohmann::json message = {{"id", id}, {"method", method}, {"params", params}};
  if (!session.empty()) message["sessionId"] = session;
  if (!Send(message)) return nullptr;
  const long long deadline = NowMs() + kAnswerTimeoutMs;
  nlohmann::json answer;
  // The loop stops on the deadline, a closed pipe or a message that is not JSON; each of these
  // ends as "no answer".
  while (NowMs() < deadline && ReadMessage(answer, int(deadline - NowMs()))) {
    if (!answer.contains("id")) {
      NoteEvent(answer);
      continue;
    }
    // Answers to other ids, such as those to messages Input or NoteEvent sent without waiting, are
    // dropped here.
    if (answer["id"] != id) continue;
    if (answer.contains("error")) {
      problem = method + ": " + answer["error"].dump();
      return nullptr;
    }
    return answer["result"];
  }
  problem = method + ": no answer";
  return nullptr;
}

bool DevToolsBrowser::Send(const nlohmann::json& message) {
  // The pipe protocol ends each message with a NUL byte; dump() escapes control characters inside
  // strings, so the terminator is the only NUL. The loop resends after partial writes.
  const std::string text = message.dump() + std::string(1, '\0');
  for (size_t sent = 0; sent < text.size();) {
    const ssize_t n = write(toBrowser, text.data() + sent, text.size() - sent);
    if (n <= 0) {
      problem = "the browser's pipe closed";
      return false;
    }
    sent += size_t(n);
  }
  return true;
}

bool DevToolsBrowser::ReadMessage(nlohmann::json& message, int timeoutMs) {
  const long long deadline = NowMs() + timeoutMs;
  for (;;) {
    // Complete messages already buffered are returned before reading more, so when one read brings
    // several, the rest wait here.
    const size_t end = buffered.find('\0');
    if (end != std::string::npos) {
      message = nlohmann::json::parse(buffered.substr(0, end), nullptr, false);
      buffered.erase(0, end + 1);
      // A malformed message is still erased, so the next call moves past it.
      return !message.is_discarded();
    }
    // Past the deadline, only what is already waiting in the pipe is read.
    const long long left = std::max(0LL, deadline - NowMs());
    pollfd wait{fromBrowser, POLLIN, 0};
    if (poll(&wait, 1, int(left)) <= 0) return false;
    char chunk[65536];
    const ssize_t got = read(fromBrowser, chunk, sizeof chunk);
    // Zero means the browser closed its end.
    if (got <= 0) return false;
    buffered.append(chunk, size_t(got));
  }
}

void DevToolsBrowser::NoteEvent(const nlohmann::json& message) {
  const std::string method = message.value("method", "");
  if (method == "Runtime.consoleAPICalled") {
    // Each argument's value is written as JSON, so strings keep their quotes: console.log("hi", 3)
    // adds "hi" 3 and a line break, and an argument with no value gives "".
    for (const auto& argument : message["params"]["args"]) console += argument.value("value", nlohmann::json("")).dump() + " ";
    console += "\n";
  } else if (method == "Page.screencastFrame") {
    // Each frame is acknowledged at once, or the browser sends no more; the
    // answer to that is not waited for.
    frame = message["params"].value("data", "");
    // Only the newest frame is kept; one NextFrame has not taken yet is overwritten. The
    // acknowledgement's sessionId is the screencast's own frame number, not the DevTools session.
    frameDrawn = message["params"]["metadata"].value("timestamp", 0.0);
    Send({{"id", nextId++},
          {"method", "Page.screencastFrameAck"},
          {"params", {{"sessionId", message["params"].value("sessionId", 0)}}},
          {"sessionId", sessionId}});
  } else if (method == "Runtime.exceptionThrown") {
    // Exception details are kept as raw JSON on one line.
    console += "exception: " + message["params"]["exceptionDetails"].dump() + "\n";
  }
}

bool DevToolsBrowser::Navigate(const std::string& url) {
  // Command gives null on any error, so a non-null result means the browser accepted the
  // navigation; it does not wait for the page's load.
  return !Page("Page.navigate", {{"url", url}}).is_null();
}

std::string DevToolsBrowser::ScreenshotPng() {
  const nlohmann::json shot = Page("Page.captureScreenshot", {{"format", "png"}});
  if (!shot.contains("data")) return "";
  return DecodeBase64(shot["data"].get<std::string>());
}

void DevToolsBrowser::Input(const std::string& method, const nlohmann::json& params) {
  // Waiting goes through Page; otherwise the message goes out with a fresh id and Command drops
  // its answer later.
  if (waitForInput)
    Page(method, params);
  else
    Send({{"id", nextId++}, {"method", method}, {"params", params}, {"sessionId", sessionId}});
}

bool DevToolsBrowser::StartScreencast(int width, int height) {
  // everyNthFrame 1 asks for every frame; frames then arrive as events that NoteEvent stores.
  return !Page("Page.startScreencast",
               {{"format", "jpeg"}, {"quality", 85}, {"maxWidth", width}, {"maxHeight", height}, {"everyNthFrame", 1}})
              .is_null();
}

std::string DevToolsBrowser::NextFrame(int timeoutMs) {
  // The first loop waits only while no frame is held; the drain with timeout 0 then reads what is
  // already in the pipe, so newer frames replace the held one.
  const long long deadline = NowMs() + timeoutMs;
  nlohmann::json event;
  while (frame.empty() && NowMs() < deadline && ReadMessage(event, int(deadline - NowMs()))) NoteEvent(event);
  // Frames that came meanwhile: the newest is the one to see.
  while (ReadMessage(event, 0)) NoteEvent(event);
  std::string bytes = DecodeBase64(frame);
  frame.clear();
  // takenDrawn is 0 when no frame came, so FrameAge then gives 0.
  takenDrawn = bytes.empty() ? 0 : frameDrawn;
  return bytes;
}

double DevToolsBrowser::FrameAge() const {
  // A wall-clock difference; a negative one from clocks that disagree is clamped to 0.
  if (takenDrawn <= 0) return 0;
  const double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  return std::max(0.0, now - takenDrawn);
}

void DevToolsBrowser::PressKey(const std::string& key, const std::string& code, int keyCode,
                               const std::string& text) {
  KeyDown(key, code, keyCode, text);
  KeyUp(key, code, keyCode);
}

void DevToolsBrowser::KeyDown(const std::string& key, const std::string& code, int keyCode,
                              const std::string& text, bool repeat) {
  // rawKeyDown when there is no text, so no character is typed; keyDown with text types it.
  nlohmann::json down = {{"type", text.empty() ? "rawKeyDown" : "keyDown"},
                         {"key", key},
                         {"code", code},
                         {"windowsVirtualKeyCode", keyCode},
                         {"nativeVirtualKeyCode", keyCode},
                         {"autoRepeat", repeat}};
  if (!text.empty()) down["text"] = text;
  Input("Input.dispatchKeyEvent", down);
}

void DevToolsBrowser::KeyUp(const std::string& key, const std::string& code, int keyCode) {
  Input("Input.dispatchKeyEvent", {{"type", "keyUp"},
                                  {"key", key},
                                  {"code", code},
                                  {"windowsVirtualKeyCode", keyCode},
                                  {"nativeVirtualKeyCode", keyCode}});
}

void DevToolsBrowser::MoveMouse(double x, double y) {
  Input("Input.dispatchMouseEvent", {{"type", "mouseMoved"}, {"x", x}, {"y", y}});
}

void DevToolsBrowser::Click(double x, double y) {
  // The move comes first so the press lands where the pointer is; buttons 1 marks the left button
  // as held.
  MoveMouse(x, y);
  for (const char* type : {"mousePressed", "mouseReleased"}) {
    Input("Input.dispatchMouseEvent",
          {{"type", type}, {"x", x}, {"y", y}, {"button", "left"}, {"buttons", 1}, {"clickCount", 1}});
  }
}

nlohmann::json DevToolsBrowser::Evaluate(const std::string& expression) {
  const nlohmann::json answer =
      Page("Runtime.evaluate", {{"expression", expression}, {"returnByValue", true}, {"awaitPromise", true}});
  // A result without a value, such as undefined, also gives null.
  if (!answer.is_object() || answer.contains("exceptionDetails") || !answer.contains("result")) return nullptr;
  return answer["result"].value("value", nlohmann::json());
}

bool DevToolsBrowser::WaitUntil(const std::string& expression, int timeoutMs) {
  const long long deadline = NowMs() + timeoutMs;
  for (;;) {
    // The async wrapper awaits the expression, so a plain value and a promise both work; !! makes
    // it a boolean, and a throw gives null, which counts as not yet.
    if (Evaluate("(async () => !!(await (" + expression + ")))()") == true) return true;
    if (NowMs() >= deadline) return false;
    // Events that come meanwhile (console lines) are kept.
    const long long pause = NowMs() + 100;
    nlohmann::json event;
    while (NowMs() < pause && ReadMessage(event, int(pause - NowMs()))) NoteEvent(event);
  }
}
