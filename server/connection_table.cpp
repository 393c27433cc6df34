/*
 * Keeps a mutex-guarded map from connection id to entry, plus a per-address count that every
 * insertion and Drop keep in step. Admit makes room by dropping one victim when the address is at
 * its limit and another when the table is full, and returns the dropped owners for the caller to
 * close. Update records phase changes, and Remove, Expired and All shrink or read the map. Entries
 * hold owners only weakly; strong references are taken under the lock and handed out to be used
 * after it.
 */
#include "server/connection_table.h"

#include <tuple>

ConnectionTable::Admission ConnectionTable::Admit(uint64_t id, const std::string& address,
                                                  std::shared_ptr<void> owner, double now,
                                                  double deadline) {
  Admission admission;
  std::lock_guard<std::mutex> lock(mutex);
  const auto count = perAddress.find(address);
  // At the per-address limit the victim must share this address. If none of its connections can be
  // given up, the new one is refused and nothing is evicted.
  if (count != perAddress.end() && count->second >= maxPerAddress) {
    const uint64_t victim = Victim(&address, now);
    if (victim == 0) return admission;
    Drop(victim, admission.evicted);
  }
  // This check runs after the per-address eviction, which may already have freed a slot, and here
  // the victim may come from any address. If it fails, a first eviction stays in evicted and is
  // still closed by the caller.
  if (entries.size() >= maxTotal) {
    const uint64_t victim = Victim(nullptr, now);
    if (victim == 0) return admission;
    Drop(victim, admission.evicted);
  }
  // A new entry starts Waiting and fresh, with since = now, which opens its grace period.
  entries.emplace(id, Entry{address, owner, ConnectionPhase::Waiting, now, deadline});
  ++perAddress[address];
  admission.admitted = true;
  return admission;
}

uint64_t ConnectionTable::Victim(const std::string* address, double now) const {
  uint64_t victim = 0;
  // Ranks compare as tuples: the lower order wins, then the smaller since. With grace 1.0, a
  // Waiting entry admitted 0.4 s ago ranks (3, t) and loses to any ReadingHead entry (2, t'). A
  // fresh one silent for 1.5 s ranks (1, t) and goes before both.
  std::tuple<int, double> best{0, 0.0};
  for (const auto& [id, entry] : entries) {
    // Busy and Writing follow ReadingHead in the enum, so this skips them. Closing, at 0, is never
    // skipped.
    if (entry.phase >= ConnectionPhase::Busy) continue;
    if (address && entry.address != *address) continue;
    int order = 0;  // closing
    if (entry.phase == ConnectionPhase::Waiting) {
      // fresh is cleared on the first real phase change, so a connection back in Waiting after a
      // request ranks 1 at once.
      order = entry.fresh && now - entry.since < graceSeconds ? 3 : 1;
    } else if (entry.phase == ConnectionPhase::ReadingHead) {
      order = 2;
    }
    const std::tuple<int, double> rank{order, entry.since};
    // victim == 0 doubles as the mark for no candidate yet.
    if (victim == 0 || rank < best) {
      victim = id;
      best = rank;
    }
  }
  return victim;
}

// Runs with the mutex held. An id already gone does nothing, so Remove after an eviction is a
// no-op.
void ConnectionTable::Drop(uint64_t id, std::vector<std::shared_ptr<void>>& evicted) {
  const auto it = entries.find(id);
  if (it == entries.end()) return;
  // An owner already destroyed is not reported, but its entry and count are still removed.
  if (auto owner = it->second.owner.lock()) evicted.push_back(std::move(owner));
  const auto count = perAddress.find(it->second.address);
  // Counts are erased at zero, so perAddress lists only addresses with open entries.
  if (--count->second == 0) perAddress.erase(count);
  entries.erase(it);
}

void ConnectionTable::Update(uint64_t id, ConnectionPhase phase, double now, double deadline) {
  std::lock_guard<std::mutex> lock(mutex);
  const auto it = entries.find(id);
  if (it == entries.end()) return;
  // since and fresh change only on a real phase change, so renewing a deadline within a phase
  // keeps the entry's age for ranking.
  if (it->second.phase != phase) {
    it->second.since = now;
    it->second.fresh = false;
  }
  it->second.phase = phase;
  it->second.deadline = deadline;
}

void ConnectionTable::Remove(uint64_t id) {
  // Dropping the last strong reference may run the connection's destructor, which calls Remove and
  // would lock this mutex again.
  std::vector<std::shared_ptr<void>> owners;
  {
    std::lock_guard<std::mutex> lock(mutex);
    Drop(id, owners);
  }
  // owners are released here, outside the lock
}

std::vector<std::shared_ptr<void>> ConnectionTable::Expired(double now) {
  std::vector<std::shared_ptr<void>> expired;
  std::lock_guard<std::mutex> lock(mutex);
  for (const auto& [id, entry] : entries) {
    // kNoDeadline is infinity, so Busy entries never expire; a deadline equal to now does.
    if (entry.deadline > now) continue;
    if (auto owner = entry.owner.lock()) expired.push_back(std::move(owner));
  }
  return expired;
}

std::vector<std::shared_ptr<void>> ConnectionTable::All() {
  std::vector<std::shared_ptr<void>> all;
  std::lock_guard<std::mutex> lock(mutex);
  for (const auto& [id, entry] : entries) {
    if (auto owner = entry.owner.lock()) all.push_back(std::move(owner));
  }
  return all;
}

size_t ConnectionTable::Size() {
  std::lock_guard<std::mutex> lock(mutex);
  return entries.size();
}
