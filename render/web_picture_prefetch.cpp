// The browser build has no worker threads and its pictures are decoded by
// the browser as the page loads, so nothing is read ahead: every picture is
// loaded the usual way when first drawn.

#include "render/picture_prefetch.h"

void StartPicturePrefetch(std::vector<std::string>) {}

std::optional<DecodedPicture> TakePrefetchedPicture(const std::string&) { return std::nullopt; }

void StopPicturePrefetch() {}
