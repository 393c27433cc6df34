/*
 * Wraps another ScoreStore and forwards every call unchanged, counting failures in one atomic
 * counter on the way. Calls that report failure by value go through Counted, which counts a false
 * result. Calls that report it by throwing StoreError go through Counting, which counts and
 * rethrows. Const reads and lifecycle calls are forwarded without counting. Failures reads the
 * counter; relaxed ordering suffices because nothing else depends on its value.
 */
#pragma once
// A store that hands every call to another and counts the calls that failed
// (refused, not answered in time, thrown), for the metrics.

#include <atomic>

#include "server/score_store.h"

class CountingStore final : public ScoreStore {
 public:
  // Only a reference is held, so the inner store must outlive this one.
  explicit CountingStore(ScoreStore& inner) : inner(inner) {}

  uint64_t Failures() const { return failures.load(std::memory_order_relaxed); }

  bool Submit(const std::string& game, const std::string& name, int32_t score) override {
    // A false result counts; a StoreError thrown here passes through uncounted, since Submit is
    // not wrapped in Counting.
    return Counted(inner.Submit(game, name, score));
  }
  VerifiedOutcome SubmitVerified(const std::string& game, const VerifiedGame& played) override {
    const VerifiedOutcome outcome = inner.SubmitVerified(game, played);
    // Only Failed counts; any other outcome is an answer. Exceptions are not caught here.
    Counted(outcome != VerifiedOutcome::Failed);
    return outcome;
  }
  TicketRecord PresentGame(const std::string& ticketId, const std::string& digest,
                           int64_t receivedAt) override {
    return Counting([&] { return inner.PresentGame(ticketId, digest, receivedAt); });
  }
  VerifiedOutcome RefuseGame(const std::string& ticketId, const std::string& reason) override {
    // Counted both ways: a thrown StoreError through Counting, a Failed outcome through Counted. A
    // call does one or the other, so it adds one at most.
    const VerifiedOutcome outcome = Counting([&] { return inner.RefuseGame(ticketId, reason); });
    Counted(outcome != VerifiedOutcome::Failed);
    return outcome;
  }
  std::optional<std::string> ReplayOf(int64_t id) override {
    return Counting([&] { return inner.ReplayOf(id); });
  }
  // These const reads are never counted, whatever they return or throw.
  int32_t PercentBelow(const std::string& game, int32_t score) const override {
    return inner.PercentBelow(game, score);
  }
  int32_t VerifiedPercentBelow(const std::string& game, int32_t score) const override {
    return inner.VerifiedPercentBelow(game, score);
  }
  int64_t CountScores(const std::string& game) const override { return inner.CountScores(game); }
  std::vector<TopScore> Top(const std::string& game, int64_t since, int limit) override {
    return Counting([&] { return inner.Top(game, since, limit); });
  }
  int64_t Import(const std::string& game, std::istream& lines) override {
    return Counting([&] { return inner.Import(game, lines); });
  }
  // Lifecycle and health calls are forwarded uncounted.
  void Close() override { inner.Close(); }
  void StopWaitingAfter(double seconds) override { inner.StopWaitingAfter(seconds); }
  bool FileIntact() const override { return inner.FileIntact(); }
  void KeepNameBestReplaysWithin(int64_t bytes) override { inner.KeepNameBestReplaysWithin(bytes); }
  std::optional<std::string> HealthProblem() override { return inner.HealthProblem(); }
  Moderated Moderate(ModerationAction action, const std::string& target) override {
    return Counting([&] { return inner.Moderate(action, target); });
  }
  std::vector<HiddenEntry> ListHidden() override {
    return Counting([&] { return inner.ListHidden(); });
  }
  bool NameHidden(const std::string& name) const override { return inner.NameHidden(name); }
  void RecordAdminAction(const std::string& line) override {
    // Void calls use Counting too, since decltype(call()) is then void and return call() is
    // allowed.
    Counting([&] { inner.RecordAdminAction(line); });
  }
  void Backup(const std::string& path) override {
    Counting([&] { inner.Backup(path); });
  }

 private:
  bool Counted(bool ok) {
    if (!ok) failures.fetch_add(1, std::memory_order_relaxed);
    return ok;
  }
  template <typename Call>
  auto Counting(Call call) -> decltype(call()) {
    try {
      return call();
    } catch (const StoreError&) {
      failures.fetch_add(1, std::memory_order_relaxed);
      throw;
    }
  }

  ScoreStore& inner;
  std::atomic<uint64_t> failures{0};
};
