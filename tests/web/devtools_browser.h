#pragma once
// Headless Chromium driven over its DevTools protocol, through the pipe
// pair it offers (--remote-debugging-pipe): one page, commands answered in
// order, screenshots and key presses. A fresh profile each run; the
// browser's whole process group ends with the object.

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

class DevToolsBrowser {
 public:
  // Starts chromium with a width x height view; Started() tells whether it runs.
  DevToolsBrowser(int width, int height);
  ~DevToolsBrowser();
  DevToolsBrowser(const DevToolsBrowser&) = delete;
  DevToolsBrowser& operator=(const DevToolsBrowser&) = delete;

  bool Started() const { return sessionId.size() > 0; }
  const std::string& Problem() const { return problem; }

  // Sends a command to the page and waits for its answer's "result" (null
  // after an error or when no answer came in time; Problem() says which).
  nlohmann::json Page(const std::string& method, const nlohmann::json& params = nlohmann::json::object());

  // Another tab of the same browser (the same profile, so the same
  // storage) with a view as large as the first; its number for UseTab, or
  // -1 when it could not be opened. Tab 0 is the first. UseTab brings the
  // tab to the front unless told not to (the others are hidden, as in a
  // window's tab strip); commands, input and screenshots go to the tab in
  // use.
  int OpenTab();
  void UseTab(int tab, bool toFront = true);

  bool Navigate(const std::string& url);
  // The view as PNG bytes; empty when the browser did not give one.
  std::string ScreenshotPng();
  // Frames of the view as the browser draws them (JPEG, which the browser
  // encodes far quicker than PNG), sent by the browser as they come:
  // quicker than screenshots, which wait for a frame of their own.
  // NextFrame waits for the next one; empty when none came in time. The
  // frames are scaled down to fit width x height. FrameAge: seconds from
  // when the browser drew the last frame taken until now (a frame arrives
  // late on a busy machine); 0 when the browser did not say.
  bool StartScreencast(int width, int height);
  std::string NextFrame(int timeoutMs);
  double FrameAge() const;
  // A key pressed and released: `key` and `code` as the DOM names them,
  // `text` what it types ("" for none), `keyCode` its Windows key code.
  void PressKey(const std::string& key, const std::string& code, int keyCode,
                const std::string& text = "");
  // A key held down, and let go (arguments as for PressKey). `repeat`: the
  // key-down a browser repeats while the key stays held.
  void KeyDown(const std::string& key, const std::string& code, int keyCode,
               const std::string& text = "", bool repeat = false);
  void KeyUp(const std::string& key, const std::string& code, int keyCode);
  // Whether key presses and mouse moves wait for the page to take them
  // (each until its next frame; true at the start). A player that must act
  // on what it sees sends them without waiting; the browser keeps their order.
  void WaitForInput(bool wait) { waitForInput = wait; }
  // The mouse moved to, or pressed and released at, a point of the view.
  void MoveMouse(double x, double y);
  void Click(double x, double y);
  // The value of a JavaScript expression in the page (null when it threw);
  // a promise's value once it settles.
  nlohmann::json Evaluate(const std::string& expression);
  // Waits until the expression (or the promise it gives) is true in the
  // page; false when time ran out.
  bool WaitUntil(const std::string& expression, int timeoutMs);
  // Messages the page wrote to its console and uncaught errors, one a line.
  std::string ConsoleText() const { return console; }

 private:
  nlohmann::json Command(const std::string& method, const nlohmann::json& params,
                         const std::string& session);
  bool ReadMessage(nlohmann::json& message, int timeoutMs);
  void NoteEvent(const nlohmann::json& message);
  bool Send(const nlohmann::json& message);
  void Input(const std::string& method, const nlohmann::json& params);

  // Opens a page with the first view's size and attaches to it; its
  // session, or "" when it could not.
  std::string AttachNewPage();

  int pid = -1;
  int viewWidth = 0;
  int viewHeight = 0;
  std::vector<std::string> tabs;  // each tab's session
  int toBrowser = -1;
  int fromBrowser = -1;
  int nextId = 1;
  std::string buffered;
  std::string sessionId;
  std::string problem;
  std::string console;
  std::string profileFolder;
  bool waitForInput = true;
  std::string frame;  // the newest screencast frame not yet taken, base64
  double frameDrawn = 0;  // when the browser drew it, seconds since the epoch
  double takenDrawn = 0;  // the same for the frame NextFrame gave last
};

// The bytes of base64 text (the screenshot's encoding).
std::string DecodeBase64(const std::string& text);
