/*
 * Decodes a fixed list of PNG files ahead of use on one worker thread at lowered priority, so the
 * main thread can take pictures already read. Each entry moves from Waiting to Reading to Read to
 * Taken under one mutex. TakePrefetchedPicture waits for a read in progress, or claims and reads
 * itself a file the worker has not reached. StartPicturePrefetch stops any earlier run first, and
 * StopPicturePrefetch joins the worker before clearing the list.
 */
#include "render/picture_prefetch.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

enum class Step { Waiting, Reading, Read, Taken };

struct Entry {
  std::string file;
  Step step = Step::Waiting;
  std::optional<DecodedPicture> picture;
};

struct Prefetch {
  std::mutex mutex;
  std::condition_variable read;  // an entry became Read
  std::vector<Entry> entries;
  size_t next = 0;  // the worker's place in the list
  bool stopping = false;
  std::thread worker;
};

Prefetch prefetch;

// Claims the next Waiting entry in order, skipping ones already taken, and decodes it with the
// lock released so takers are not held up. It ends at the list's end or when stop is asked.
void Work() {
  // On a busy machine the display's start-up on the main thread comes
  // first; on an idle second core this changes nothing.
  setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), 10);
  std::unique_lock lock(prefetch.mutex);
  while (!prefetch.stopping) {
    while (prefetch.next < prefetch.entries.size() &&
           prefetch.entries[prefetch.next].step != Step::Waiting)
      ++prefetch.next;
    if (prefetch.next == prefetch.entries.size()) return;
    // Entries never move while the worker runs: the list is fixed at start.
    Entry& entry = prefetch.entries[prefetch.next];
    entry.step = Step::Reading;
    lock.unlock();
    std::optional<DecodedPicture> picture = ReadPngFile(entry.file);
    lock.lock();
    entry.picture = std::move(picture);
    entry.step = Step::Read;
    prefetch.read.notify_all();
  }
}

}  // namespace

void StartPicturePrefetch(std::vector<std::string> files) {
  StopPicturePrefetch();
  std::lock_guard lock(prefetch.mutex);
  for (std::string& file : files) prefetch.entries.push_back(Entry{std::move(file), Step::Waiting, std::nullopt});
  prefetch.worker = std::thread(Work);
}

std::optional<DecodedPicture> TakePrefetchedPicture(const std::string& file) {
  std::unique_lock lock(prefetch.mutex);
  for (Entry& entry : prefetch.entries) {
    // A file listed twice is served by its first entry not yet taken.
    if (entry.file != file || entry.step == Step::Taken) continue;
    if (entry.step == Step::Waiting) {
      entry.step = Step::Taken;
      lock.unlock();
      return ReadPngFile(file);
    }
    prefetch.read.wait(lock, [&entry] { return entry.step == Step::Read; });
    entry.step = Step::Taken;
    std::optional<DecodedPicture> picture = std::move(entry.picture);
    entry.picture.reset();
    return picture;
  }
  return std::nullopt;
}

void StopPicturePrefetch() {
  {
    std::lock_guard lock(prefetch.mutex);
    prefetch.stopping = true;
  }
  if (prefetch.worker.joinable()) prefetch.worker.join();
  std::lock_guard lock(prefetch.mutex);
  // Cleared only after the join, since the worker keeps a reference into the list while decoding.
  prefetch.entries.clear();
  prefetch.next = 0;
  prefetch.stopping = false;
}
