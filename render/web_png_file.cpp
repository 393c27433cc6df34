// In the browser the pictures are decoded by the browser itself when the
// page preloads them, so there is nothing to read here: the loader takes
// the file its usual way.

#include "render/png_file.h"

std::optional<DecodedPicture> ReadPngFile(const std::string&) { return std::nullopt; }
