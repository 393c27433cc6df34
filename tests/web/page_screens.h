#pragma once
// What every browser test does with the page: the real server that serves
// it, screenshots taken until a screen check passes, and keys typed.

#include <functional>
#include <memory>
#include <string>

#include "playthrough/support/screens.h"

class DevToolsBrowser;
class ScoredProcess;

// brinebash-scored keeping its state in `folder` and serving the browser
// build at /play/.
std::unique_ptr<ScoredProcess> ServePlayPage(const std::string& folder);

// Screenshots of the page until `check` passes or `seconds` are up; the last
// one is kept at `path`. A failure is added unless `mayFail`.
bool ExpectPageScreen(DevToolsBrowser& browser, const std::string& path,
                      const std::function<ScreenReport(const Image&)>& check, double seconds,
                      bool mayFail = false);

// Letters typed as a person types them, one key each.
void TypeLetters(DevToolsBrowser& browser, const std::string& letters);
