/*
 * Checks how the connection table admits, evicts and expires connections. Each owner handed to the
 * table is a shared int holding its connection id, so the owners a call gives back can be turned
 * back into ids and compared. A fresh table takes four connections, two per address, which is the
 * limit the tests below run into. Phases set through Update decide which connection can be given
 * up, and deadlines decide which ones expire.
 */
#include "server/connection_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Connections with numbered owners, so evictions can be told apart.
class ConnectionTableTest : public ::testing::Test {
 protected:
  // Every admission gets a deadline five seconds after `now`, which the expiry test relies on.
  ConnectionTable::Admission Admit(uint64_t id, const std::string& address, double now = 0) {
    // Kept in `owners` so the test holds each owner for the whole test, including owners of
    // evicted connections.
    owners.push_back(std::make_shared<int>(static_cast<int>(id)));
    return table->Admit(id, address, owners.back(), now, now + 5);
  }
  static std::vector<int> Ids(const std::vector<std::shared_ptr<void>>& evicted) {
    std::vector<int> ids;
    // The cast back to int is sound only because every owner comes from Admit, which makes a
    // shared int.
    for (const auto& owner : evicted) ids.push_back(*static_cast<int*>(owner.get()));
    return ids;
  }

  std::unique_ptr<ConnectionTable> table = std::make_unique<ConnectionTable>(4, 2);
  std::vector<std::shared_ptr<int>> owners;
};

TEST_F(ConnectionTableTest, APerAddressCapGivesUpThatAddresssOldestIdleConnection) {
  EXPECT_TRUE(Admit(1, "a", 1).admitted);
  EXPECT_TRUE(Admit(2, "a", 2).admitted);
  EXPECT_TRUE(Admit(3, "b", 3).admitted);
  // A third connection from "a" passes that address's cap of two, so its oldest idle one,
  // connection 1, is given up to make room.
  const auto third = Admit(4, "a", 4);
  EXPECT_TRUE(third.admitted);
  EXPECT_EQ(Ids(third.evicted), std::vector<int>{1});
  EXPECT_EQ(table->Size(), 3u);

  // Connections being answered are never given up: the newcomer is refused.
  table->Update(2, ConnectionPhase::Busy, 5, ConnectionTable::kNoDeadline);
  table->Update(4, ConnectionPhase::Writing, 5, 10);
  const auto refused = Admit(5, "a", 6);
  EXPECT_FALSE(refused.admitted);
  EXPECT_TRUE(refused.evicted.empty());
  EXPECT_EQ(table->Size(), 3u);
}

TEST_F(ConnectionTableTest, WhenFullTheLongestIdleGoesFirstThenTheSlowestHeadThenNewOnes) {
  struct Case {
    const char* what;
    std::vector<ConnectionPhase> phases;  // of connections 1..4, entered at times 1..4
    int evicted;                          // 0: the newcomer is refused
    double newcomerAt = 10;  // connections stay new for 1 s after being admitted
  };
  using P = ConnectionPhase;
  const Case cases[] = {
      {"all idle: the oldest", {P::Waiting, P::Waiting, P::Waiting, P::Waiting}, 1},
      {"idle before reading", {P::ReadingHead, P::ReadingHead, P::Waiting, P::Busy}, 3},
      {"hanging up before idle", {P::Waiting, P::Closing, P::Waiting, P::Busy}, 2},
      {"the oldest head", {P::Busy, P::ReadingHead, P::ReadingHead, P::Writing}, 2},
      {"none to give up", {P::Busy, P::Writing, P::Busy, P::Writing}, 0},
      {"a head before a new one in its grace",
       {P::ReadingHead, P::Busy, P::Busy, P::Waiting}, 1, 4.5},
      {"the oldest head before new ones in their grace",
       {P::Busy, P::ReadingHead, P::ReadingHead, P::Waiting}, 2, 4.5},
      {"a new one silent past its grace is idle",
       {P::ReadingHead, P::Waiting, P::Busy, P::Waiting}, 2, 4.5},
  };
  for (const Case& c : cases) {
    // A fresh table and fresh owners for each case, so no connection from an earlier case stays
    // behind.
    table = std::make_unique<ConnectionTable>(4, 2);
    owners.clear();
    for (uint64_t id = 1; id <= 4; ++id) {
      // Each connection has its own address, so only the table's total of four matters here, never
      // the per-address cap.
      ASSERT_TRUE(Admit(id, "address " + std::to_string(id), static_cast<double>(id)).admitted);
      table->Update(id, c.phases[id - 1], static_cast<double>(id), 100);
    }
    // At 4.5, connection 4, admitted at 4, is still within its one-second grace. At the default
    // 10, every connection is past it.
    const auto admission = Admit(9, "new", c.newcomerAt);
    EXPECT_EQ(admission.admitted, c.evicted != 0) << c.what;
    EXPECT_EQ(Ids(admission.evicted), c.evicted ? std::vector<int>{c.evicted} : std::vector<int>{})
        << c.what;
  }
}

TEST_F(ConnectionTableTest, OnlyConnectionsPastTheirDeadlineExpire) {
  Admit(1, "a", 0);                                           // deadline 5
  Admit(2, "b", 3);                                           // deadline 8
  Admit(3, "c", 0);
  table->Update(3, ConnectionPhase::Busy, 1, ConnectionTable::kNoDeadline);
  // At 4.9 connection 1 has not yet passed its deadline of 5.
  EXPECT_TRUE(table->Expired(4.9).empty());
  EXPECT_EQ(Ids(table->Expired(6)), std::vector<int>{1});
  table->Remove(1);
  // Connection 3 is Busy with no deadline, so it never expires, even at 1e9.
  EXPECT_EQ(Ids(table->Expired(1e9)), std::vector<int>{2});
  EXPECT_EQ(table->Size(), 2u);
}

}  // namespace
