// Tickets and their key, and the bound on a game's time, apart from the network.

#include <gtest/gtest.h>
#include <sys/stat.h>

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

TEST(TicketKey, RefusesKeysOthersCanReadOrTooShort) {
  TempDir dir;
  struct Case {
    const char* file;
    std::string bytes;
    mode_t mode;
    const char* why;
  };
  const Case cases[] = {
      {"group.key", std::string(32, 'k'), 0640, "other users may read or change it"},
      {"world.key", std::string(32, 'k'), 0604, "other users may read or change it"},
      {"short.key", std::string(31, 'k'), 0600, "fewer than 32 bytes"},
  };
  for (const Case& c : cases) {
    WriteFile(dir.File(c.file), c.bytes, c.mode);
    std::string error;
    EXPECT_FALSE(TicketKey::LoadOrCreate(dir.File(c.file), &error)) << c.file;
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
    EXPECT_EQ(error.find(c.bytes), std::string::npos) << "the key is never said";
  }
}

TEST(Ticket, IssuedTicketChecksAndCarriesItsState) {
  const TicketKey key = TicketKey::FromBytes(std::string(32, 'a'));
  const std::string text = IssueTicket(key, 1'800'000'000);
  ASSERT_EQ(text.size(), 2 + 32 + 1 + 16 + 1 + 10 + 1 + 64u) << text;
  std::string why;
  const auto ticket = CheckTicket(key, text, 1'800'000'000 + kTicketLifetimeSeconds, &why);
  ASSERT_TRUE(ticket) << why;
  EXPECT_EQ(ticket->issued, 1'800'000'000);
  EXPECT_NE(ticket->state, 0u);
  EXPECT_EQ(text.substr(2, 32), ticket->id);
  EXPECT_NE(IssueTicket(key, 1'800'000'000).substr(0, 51), text.substr(0, 51)) << "fresh id and state";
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
  otherState[40] = otherState[40] == '0' ? '1' : '0';
  std::string later = good;
  later[54] = later[54] == '9' ? '8' : '9';  // a digit of the issue time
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
      {good, now + kTicketLifetimeSeconds + 1, "expired"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(CheckTicket(key, c.text, c.now, &why)) << c.text;
    EXPECT_NE(why.find(c.why), std::string::npos) << c.text << ": " << why;
  }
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
