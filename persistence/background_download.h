#pragma once
// Requests the game never waits for: each is sent in the background and its
// answer handed to a function once it is there. On the desktop every request
// runs on a detached thread of its own, and the function is called on that
// thread; in the browser, whose page may not block, the page fetches it and
// the function is called on the main loop between frames. Either way the
// function must take its own locks.

#include <cstddef>
#include <functional>
#include <string>

#include "persistence/url_download.h"

// `progressed`: some of the answer's data arrived (as urlsubmitCallback tells).
using DownloadAnswered = std::function<void(const Download& answer, bool progressed)>;

// As DownloadAnswer, with answers of up to `maxBytes`. False when the request
// could not be started; `answered` is then never called.
bool GetInBackground(const std::string& url, DownloadAnswered answered,
                     size_t maxBytes = kMaxAnswerBytes);
// As DownloadFile: a file (a replay) of up to `maxBytes`, with the file
// time-outs, `progressed` told as its data comes (on the same thread as
// `answered`). False when the request could not be started.
bool GetFileInBackground(const std::string& url, size_t maxBytes, DownloadAnswered answered,
                         DownloadProgressed progressed);
// As PostAnswer. False when the request could not be started.
bool PostInBackground(const std::string& url, std::string body, std::string contentType,
                      DownloadAnswered answered);
