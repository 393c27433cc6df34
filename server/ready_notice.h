#pragma once
// Tells the service manager how the server is doing (sd_notify): ready once
// it listens, and stopping. Does nothing when not run by systemd as a
// Type=notify service (no NOTIFY_SOCKET).

#include <string>

// READY=1 with a status line, e.g. "listening on ... with N scores".
void NoticeReady(const std::string& status);
// STOPPING=1.
void NoticeStopping();
