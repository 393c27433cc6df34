/*
 * Keeps one process-wide set of causes under a mutex, built on first use. ReportOnce prints and
 * flushes a message only the first time its cause is seen, and ResetReports empties the set.
 */
#include "shell/report.h"

#include <cstdio>
#include <mutex>
#include <set>

namespace {

struct Reported {
  std::mutex lock;
  std::set<std::string> causes;
};

Reported& Reports() {
  static Reported reported;
  return reported;
}

}  // namespace

void ReportOnce(const std::string& cause, const std::string& message) {
  Reported& reported = Reports();
  std::lock_guard<std::mutex> guard(reported.lock);
  // insert's second is false when the cause is already in the set, so a repeat returns before
  // printing.
  if (!reported.causes.insert(cause).second) return;
  std::fprintf(stderr, "brinebash: %s\n", message.c_str());
  std::fflush(stderr);
}

void ResetReports() {
  Reported& reported = Reports();
  std::lock_guard<std::mutex> guard(reported.lock);
  reported.causes.clear();
}
