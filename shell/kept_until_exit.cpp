/*
 * Tells LeakSanitizer to ignore an object when AddressSanitizer is built in; otherwise the call
 * does nothing.
 */
#include "shell/kept_until_exit.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRINEBASH_LEAK_CHECKED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define BRINEBASH_LEAK_CHECKED 1
#endif

#ifdef BRINEBASH_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

void KeepUntilExit(const void* object) {
#ifdef BRINEBASH_LEAK_CHECKED
  __lsan_ignore_object(object);
#else
  (void)object;
#endif
}
