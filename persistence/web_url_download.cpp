// Downloads in the browser: the page's thread may not wait on the network,
// and the game has no worker threads there yet, so every request answers
// "no connection" and the game carries on offline.

#include "persistence/url_download.h"

void PrepareDownloads() {}

Download DownloadAnswer(const std::string&, urlsubmitCallback&) { return Download{}; }

Download PostAnswer(const std::string&, const std::string&, const char*) { return Download{}; }

FileDownload DownloadFile(const std::string&, size_t, DownloadProgress&) {
  FileDownload download;
  download.error = "the browser build makes no downloads";
  return download;
}

void SetDownloadTimeouts(long, long) {}
void ResetDownloadTimeouts() {}
