#pragma once
// GET /healthz: 200 "ok" when the store answers a trivial question, 503 with
// the reason when it does not. Whatever the database does, every request is
// answered within the deadline: one probe runs at a time, requests that come
// while it runs share its answer, and those it keeps past the deadline are
// told so by a second thread.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "server/router.h"

class HealthCheck {
 public:
  // The probe says why the store cannot answer, or nothing when it can.
  using Probe = std::function<std::optional<std::string>()>;
  HealthCheck(Probe probe, double deadlineSeconds);
  ~HealthCheck();
  HealthCheck(const HealthCheck&) = delete;
  HealthCheck& operator=(const HealthCheck&) = delete;

  // Never waits; the reply comes from one of the check's threads, or at once.
  // `detailed`: the probe's own words, which may name the database's host;
  // else only that the database cannot be reached.
  void Ask(HttpReply reply, bool detailed);

 private:
  struct Waiting {
    HttpReply reply;
    double until;
    bool detailed;
  };
  void Probing();
  void Timing();

  const Probe probe;
  const double deadline;
  std::mutex mutex;
  std::condition_variable wake;
  std::vector<Waiting> waiting;
  bool probing = false;
  double probeStarted = 0;
  bool stopping = false;
  std::thread prober;
  std::thread timer;
};

// Adds GET /healthz, answered by the check, which must outlive the router.
void AddHealthRoute(Router& router, HealthCheck& check, bool detailed);
