#include "server/ready_notice.h"

#include <systemd/sd-daemon.h>

void NoticeReady(const std::string& status) {
  // The status is one line: a newline would start another assignment.
  std::string line = status;
  for (char& c : line) {
    if (c == '\n') c = ' ';
  }
  sd_notify(0, ("READY=1\nSTATUS=" + line).c_str());
}

void NoticeStopping() { sd_notify(0, "STOPPING=1"); }
