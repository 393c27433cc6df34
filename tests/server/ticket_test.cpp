// Tickets and their key, and the bound on a game's time, apart from the network.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "server/replay_verdict.h"
#include "server/server_test_support.h"
#include "server/ticket.h"
#include "server/ticket_key.h"

namespace {

void WriteFile(const std::string& path, const std::string& bytes, mode_t mode) {
  std::ofstream(path, std::ios::binary) << bytes;
  chmod(path.c_str(), mode);
}

TEST(TicketKey, IsCreatedPrivateAndReadBackTheSame) {
  TempDir dir;
  const std::string path = dir.File("ticket.key");
  std::string error;
  const auto made = TicketKey::LoadOrCreate(path, &error);
  ASSERT_TRUE(made) << error;
  struct stat info;
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(info.st_size, 32);
  const auto read = TicketKey::LoadOrCreate(path, &error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(made->Sign("1.x"), read->Sign("1.x"));
  EXPECT_NE(made->Sign("1.x"), made->Sign("1.y"));
}

TEST(TicketKey, RefusesKeysOthersCanReadTooShortWeakOrNotAFile) {
  TempDir dir;
  const std::string good = "0123456789abcdefghijklmnopqrstuv";
  struct Case {
    const char* file;
    std::string bytes;
    mode_t mode;
    const char* why;
  };
  const Case cases[] = {
      {"group.key", good, 0640, "other users may read or change it"},
      {"world.key", good, 0604, "other users may read or change it"},
      {"short.key", good.substr(1), 0600, "fewer than 32 bytes"},
      {"same.key", std::string(32, 'k'), 0600, "it is weak"},
      {"few.key", std::string(20, 'a') + std::string(20, 'b') + "cdefg", 0600, "it is weak"},
      // Nothing writes to the FIFO: opening it must not wait for a writer.
      {"fifo.key", "", 0600, "not a regular file"},
      {"folder.key", "", 0700, "not a regular file"},
  };
  ASSERT_EQ(mkfifo(dir.File("fifo.key").c_str(), 0600), 0);
  ASSERT_EQ(mkdir(dir.File("folder.key").c_str(), 0700), 0);
  for (const Case& c : cases) {
    if (!c.bytes.empty()) WriteFile(dir.File(c.file), c.bytes, c.mode);
    std::string error;
    EXPECT_FALSE(TicketKey::LoadOrCreate(dir.File(c.file), &error)) << c.file;
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
    if (!c.bytes.empty()) {
      EXPECT_EQ(error.find(c.bytes), std::string::npos) << "the key is never said";
    }
  }
}

TEST(Ticket, IssuedTicketChecksAndCarriesItsState) {
  const TicketKey key = TicketKey::FromBytes(std::string(32, 'a'));
  const std::string text = IssueTicket(key, 1'800'000'000);
  ASSERT_EQ(text.size(), 2 + 8 + 1 + 32 + 1 + 16 + 1 + 10 + 1 + 64u) << text;
  EXPECT_EQ(text.substr(0, 11), "2." + key.Id() + ".");
  std::string why;
  const auto ticket = CheckTicket(key, text, 1'800'000'000 + kTicketLifetimeSeconds, &why);
  ASSERT_TRUE(ticket) << why;
  EXPECT_EQ(ticket->issued, 1'800'000'000);
  EXPECT_NE(ticket->state, 0u);
  EXPECT_EQ(text.substr(11, 32), ticket->id);
  EXPECT_NE(IssueTicket(key, 1'800'000'000).substr(0, 60), text.substr(0, 60)) << "fresh id and state";
}

// A ticket signed with the key, as the server would sign one with that state.
std::string SignedWithState(const TicketKey& key, int64_t issued, const std::string& state) {
  const std::string body = "1." + std::string(32, '7') + "." + state + "." + std::to_string(issued);
  return body + "." + key.Sign(body);
}

TEST(Ticket, ForgedOtherKeyOrExpiredTicketsAreRefused) {
  const TicketKey key = TicketKey::FromBytes(std::string(32, 'a'));
  const TicketKey otherKey = TicketKey::FromBytes(std::string(32, 'b'));
  const int64_t now = 1'800'000'000;
  const std::string good = IssueTicket(key, now);
  std::string otherState = good;
  otherState[49] = otherState[49] == '0' ? '1' : '0';
  std::string later = good;
  later[63] = later[63] == '9' ? '8' : '9';  // a digit of the issue time
  std::string otherKeyId = good;
  otherKeyId[2] = otherKeyId[2] == '0' ? '1' : '0';
  struct Case {
    std::string text;
    int64_t now;
    const char* why;
  };
  const Case cases[] = {
      {otherState, now, "not one of this server's"},
      {later, now, "not one of this server's"},
      {IssueTicket(otherKey, now), now, "not one of this server's"},
      {good.substr(0, good.size() - 1), now, "not one of this server's"},
      {"1." + std::string(32, '0') + ".0000000000000001.1800000000." + std::string(64, '0'), now,
       "not one of this server's"},
      {SignedWithState(key, now, std::string(16, '0')), now, "not one of this server's"},
      {"", now, "not one of this server's"},
      {good + ".", now, "not one of this server's"},
      {otherKeyId, now, "not one of this server's"},
      {"1" + good.substr(1), now, "not one of this server's"},
      {"1." + good.substr(11), now, "not one of this server's"},  // its own signature, made for its id
      {good, now + kTicketLifetimeSeconds + 1, "expired"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(CheckTicket(key, c.text, c.now, &why)) << c.text;
    EXPECT_NE(why.find(c.why), std::string::npos) << c.text << ": " << why;
  }
}

// Tickets issued under a key stay good after the key file is replaced or
// removed and the server restarts, until they expire; tickets from before key
// ids too.
TEST(TicketKeys, AReplacedKeyIsKeptForItsTicketsLifetime) {
  TempDir dir;
  const std::string path = dir.File("ticket.key");
  const int64_t start = 1'800'000'000;
  std::string error, warning;
  const auto first = TicketKeys::Load(path, start, kTicketLifetimeSeconds, &error, &warning);
  ASSERT_TRUE(first) << error;
  EXPECT_EQ(warning, "");
  const std::string ticket = IssueTicket(*first, start + 100);
  const std::string body = "1." + std::string(32, 'c') + ".0000000000000001." + std::to_string(start + 100);
  const std::string withoutKeyId = body + "." + first->Current().Sign(body);
  struct stat info;
  ASSERT_EQ(stat((path + ".used").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  for (const bool removed : {false, true}) {
    SCOPED_TRACE(removed ? "key removed" : "key replaced");
    ASSERT_EQ(std::remove(path.c_str()), 0);
    if (!removed) WriteFile(path, "another key of thirty-two bytes!", 0600);
    const auto next = TicketKeys::Load(path, start + 200, kTicketLifetimeSeconds, &error, &warning);
    ASSERT_TRUE(next) << error;
    EXPECT_NE(next->Current().Id(), first->Current().Id());
    std::string why;
    EXPECT_TRUE(CheckTicket(*next, ticket, start + 300, &why)) << why;
    EXPECT_TRUE(CheckTicket(*next, withoutKeyId, start + 300, &why)) << why;
    EXPECT_TRUE(CheckTicket(*next, IssueTicket(*next, start + 300), start + 300, &why)) << why;
    // Loaded again while the first key's tickets live: still kept, from the
    // time it was first found replaced.
    const auto again = TicketKeys::Load(path, start + 250, kTicketLifetimeSeconds, &error, &warning);
    ASSERT_TRUE(again) << error;
    EXPECT_TRUE(CheckTicket(*again, ticket, start + 300, &why)) << why;
  }
  // Once every ticket it signed has expired, the key is forgotten.
  const auto late =
      TicketKeys::Load(path, start + 200 + kTicketLifetimeSeconds + 1, kTicketLifetimeSeconds, &error, &warning);
  ASSERT_TRUE(late) << error;
  std::string why;
  EXPECT_FALSE(CheckTicket(*late, ticket, start + 300, &why));
  EXPECT_NE(why.find("not one of this server's"), std::string::npos) << why;
  EXPECT_EQ(late->Candidates("").size(), 1u);
}

TEST(GameTime, FitsTheTimeBetweenTicketAndUpload) {
  struct Case {
    uint64_t gameMs;
    int64_t elapsed;
    bool plausible;
  };
  const Case cases[] = {
      {200'000, 205, true},   // an honest game: a fade, the fall, the network
      {200'000, 290, true},   // with pauses
      {200'000, 400, false},  // played at half speed
      {80'000, 160, false},   // a shorter one at half speed
      {200'000, 100, false},  // played faster than the clock
      {200'000, 198, true},   // whole seconds and clocks a little apart
      {5'000, 40, true},      // a short game, paused a while
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlausibleGameTime(c.gameMs, c.elapsed), c.plausible) << c.gameMs << " ms in " << c.elapsed << " s";
  }
}

}  // namespace
