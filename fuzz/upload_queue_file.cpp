// A queued upload's file, read from the queue's folder as the game does at
// start; one that reads must be written and read back the same.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include "persistence/upload_queue.h"

namespace {

bool Same(const std::optional<QueuedUpload>& a, const std::optional<QueuedUpload>& b) {
  if (!a || !b) return !a == !b;
  return a->name == b->name && a->ticket == b->ticket && a->replay == b->replay;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = FuzzScratchFolder() + "/0000000000001-queued.upload";
  WriteFuzzFile(path, FuzzText(data, size));
  const std::optional<QueuedUpload> read = ReadQueuedUpload(path);
  if (!Same(read, DecodeQueuedUpload(FuzzText(data, size)))) {
    std::fprintf(stderr, "upload queue: the file reads otherwise than its bytes\n");
    std::abort();
  }
  if (!read) return 0;
  const std::optional<QueuedUpload> again = DecodeQueuedUpload(EncodeQueuedUpload(*read));
  if (!Same(again, read)) {
    std::fprintf(stderr, "upload queue: a queued upload does not read back as written\n");
    std::abort();
  }
  return 0;
}
