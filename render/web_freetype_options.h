/* FreeType's options for the browser build: its own, less the gzip reader
   with its copy of zlib (the game links zlib's CRC-32 itself, and reads no
   compressed fonts). */
#include <freetype/config/ftoption.h>
#undef FT_CONFIG_OPTION_USE_ZLIB
