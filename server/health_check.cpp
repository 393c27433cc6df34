/*
 * Two threads share one mutex and a list of waiting replies. Ask queues a reply with its own
 * deadline and wakes both. The prober runs the probe once for all queued replies and answers them
 * together. The timer sleeps until the earliest deadline and answers with 503 those still waiting
 * past it. A reply leaves the list under the lock before it is called, so each is answered once,
 * and every reply is called outside the lock.
 */
#include "server/health_check.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iterator>

namespace {

double Now() {
  using namespace std::chrono;
  // steady_clock, so deadlines do not move when the wall clock is set.
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::string Seconds(double seconds) {
  char text[32];
  // %g prints 2.5 as "2.5" and 10 as "10".
  std::snprintf(text, sizeof text, "%g", seconds);
  return text;
}

HttpResponse Unhealthy(const std::string& reason) { return TextResponse(503, "unhealthy: " + reason + "\n"); }

}  // namespace

HealthCheck::HealthCheck(Probe probe, double deadlineSeconds)
    : probe(std::move(probe)), deadline(deadlineSeconds) {
  prober = std::thread([this] { Probing(); });
  timer = std::thread([this] { Timing(); });
}

HealthCheck::~HealthCheck() {
  std::vector<Waiting> left;
  {
    std::lock_guard<std::mutex> lock(mutex);
    stopping = true;
    left.swap(waiting);
  }
  wake.notify_all();
  // Left replies are answered outside the lock, before the joins; the threads see stopping and
  // return.
  for (Waiting& w : left) w.reply(Unhealthy("the server is stopping"));
  timer.join();
  prober.join();  // a probe under way ends by the store's own deadline
}

void HealthCheck::Ask(HttpReply reply, bool detailed) {
  std::unique_lock<std::mutex> lock(mutex);
  const double now = Now();
  if (stopping) {
    lock.unlock();
    return reply(Unhealthy("the server is stopping"));
  }
  // A probe already past the deadline would only make this request time out, so it is answered at
  // once. With a 2 s deadline and a probe started 3.5 s ago, it says "has not answered for 3.5 s".
  if (probing && now - probeStarted >= deadline) {
    const std::string since = Seconds(now - probeStarted);
    lock.unlock();
    return reply(Unhealthy("the database has not answered for " + since + " s"));
  }
  // notify_all wakes both the prober and the timer, which wait on the same condition variable.
  waiting.push_back({std::move(reply), now + deadline, detailed});
  lock.unlock();
  wake.notify_all();
}

void HealthCheck::Probing() {
  std::unique_lock<std::mutex> lock(mutex);
  for (;;) {
    wake.wait(lock, [this] { return stopping || !waiting.empty(); });
    if (stopping) return;
    // probing and probeStarted let Ask notice a probe stuck past the deadline.
    probing = true;
    probeStarted = Now();
    // The probe runs unlocked, so Ask and the timer keep working while it waits on the store.
    lock.unlock();
    std::optional<std::string> problem;
    try {
      problem = probe();
    } catch (const std::exception& e) {
      problem = e.what();
    }
    lock.lock();
    probing = false;
    std::vector<Waiting> answered;
    // Every reply still queued gets this probe's answer, including ones added while it ran. Those
    // the timer already answered are gone from the list.
    answered.swap(waiting);
    lock.unlock();
    for (Waiting& w : answered) {
      if (!problem) {
        w.reply(TextResponse(200, "ok\n"));
      } else {
        // Without detailed, the probe's own text stays out of the answer.
        w.reply(Unhealthy(w.detailed ? *problem : "the database cannot be reached"));
      }
    }
    lock.lock();
  }
}

void HealthCheck::Timing() {
  std::unique_lock<std::mutex> lock(mutex);
  while (!stopping) {
    if (waiting.empty()) {
      // With nothing queued the timer sleeps until Ask or the destructor notifies.
      wake.wait(lock);
      continue;
    }
    const double first = std::min_element(waiting.begin(), waiting.end(), [](const Waiting& a, const Waiting& b) {
                           return a.until < b.until;
                         })->until;
    const double now = Now();
    if (first > now) {
      // Wakes at the earliest deadline or on any notify, then looks again.
      wake.wait_for(lock, std::chrono::duration<double>(first - now));
      continue;
    }
    std::vector<Waiting> overdue;
    // stable_partition keeps the replies not yet due at the front, in order; the due tail is moved
    // out, then erased.
    const auto late = std::stable_partition(waiting.begin(), waiting.end(),
                                            [now](const Waiting& w) { return w.until > now; });
    std::move(late, waiting.end(), std::back_inserter(overdue));
    waiting.erase(late, waiting.end());
    lock.unlock();
    for (Waiting& w : overdue) {
      w.reply(Unhealthy("the database did not answer within " + Seconds(deadline) + " s"));
    }
    lock.lock();
  }
}

void AddHealthRoute(Router& router, HealthCheck& check, bool detailed) {
  Route health;
  health.later = [&check, detailed](HttpRequest, HttpReply reply) { check.Ask(std::move(reply), detailed); };
  router.Add("/healthz", health);
}
