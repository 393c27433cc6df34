#pragma once
// Reads the game's pictures on a worker thread while the main thread brings
// up the display, so that loading them later finds them ready. Each file is
// read once: the loader takes a finished picture, waits for one the worker
// is reading, or reads one the worker has not reached itself.

#include <optional>
#include <string>
#include <vector>

#include "render/png_file.h"

// Starts the worker on these files (full paths), in this order. A prefetch
// already running is stopped first.
void StartPicturePrefetch(std::vector<std::string> files);

// The picture of `file` when it is on the list and not taken yet; nothing
// when it is not on the list, was taken before or could not be read this way.
std::optional<DecodedPicture> TakePrefetchedPicture(const std::string& file);

// Stops the worker, waits for it and frees every picture never taken. Safe to
// call when nothing runs.
void StopPicturePrefetch();
