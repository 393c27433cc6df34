#pragma once
// Downloads the caller waits for, on the desktop only (the browser's page
// may not wait): `--replay URL` before any window opens. They go through
// the same background requests as the pages' and wait for the answer.

#include <cstddef>
#include <string>

#include "persistence/remote_replay.h"
#include "persistence/url_download.h"

// As GetFileInBackground, waited for; a request that cannot be started is
// answered as unreachable.
Download WaitForFile(const std::string& url, size_t maxBytes);

// The replay at the address, from the cache or downloaded, checked and kept;
// the line names the address.
RemoteReplay FetchRemoteReplay(const std::string& url, const ReplayCache& cache);
