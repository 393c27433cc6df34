#include "shell/heap_reuse.h"

#include <cstdlib>  // defines __GLIBC__ on the GNU C library

#if defined(__GLIBC__)
#include <malloc.h>

namespace {
// Blocks below this come from the heap, where a freed block is used again.
constexpr int kLargestHeapBlock = 32 * 1024 * 1024;
// Free memory at the heap's top is given back only beyond this.
constexpr int kKeptFreeMemory = 128 * 1024 * 1024;
}  // namespace
#endif

void KeepFreedMemoryForReuse() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
  mallopt(M_TRIM_THRESHOLD, kKeptFreeMemory);
#endif
}
