/*
 * Starts each request on a detached thread that holds copies of its arguments and hands the
 * Download it gets to `answered` on that thread, while the caller returns at once.
 * PrepareDownloads runs first, on the calling thread, for every kind of request. A thread that
 * cannot be created shows as std::system_error, and the function then answers false without
 * calling `answered`.
 */
#include "persistence/background_download.h"

#include <system_error>
#include <thread>
#include <utility>

bool GetInBackground(const std::string& url, DownloadAnswered answered, size_t maxBytes) {
  PrepareDownloads();
  try {
    std::thread([url, answered = std::move(answered), maxBytes] {
      urlsubmitCallback callback;
      const Download answer = DownloadAnswer(url, callback, maxBytes);
      answered(answer, callback.Progressed());
    }).detach();
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

bool GetFileInBackground(const std::string& url, size_t maxBytes, DownloadAnswered answered,
                         DownloadProgressed progressed) {
  PrepareDownloads();
  try {
    std::thread([url, maxBytes, answered = std::move(answered), progressed = std::move(progressed)] {
      const Download answer = DownloadFile(url, maxBytes, progressed);
      // For files and posts, progress means that some body arrived, while GetInBackground asks the
      // callback instead.
      answered(answer, !answer.body.empty());
    }).detach();
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

bool PostInBackground(const std::string& url, std::string body, std::string contentType,
                      DownloadAnswered answered) {
  PrepareDownloads();
  try {
    std::thread([url, body = std::move(body), contentType = std::move(contentType),
                 answered = std::move(answered)] {
      const Download answer = PostAnswer(url, body, contentType.c_str());
      answered(answer, !answer.body.empty());
    }).detach();
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}
