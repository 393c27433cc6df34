// The real brinebash-scored serving big files and odd ones from its web root:
// a 1 GiB file costs it a piece of memory per connection, not the file; a
// FIFO is refused without waiting on it; SIGTERM stops it while big answers
// are under way; and a slow client gets a big answer whole as long as it
// keeps reading, while one that stops reading is given up.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/scored_process.h"
#include "server/server_test_support.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint64_t kGiB = uint64_t(1) << 30;

// A kibibyte figure from /proc/PID/status ("VmHWM", "VmRSS"), or -1.
long StatusKiB(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
  }
  return -1;
}

// One answer as it arrives: its head, and a count of its body's bytes.
struct Received {
  std::string head;  // empty until the whole head came
  uint64_t length = UINT64_MAX;  // the body's, once the head came
  uint64_t bodyBytes = 0;
  bool closed = false;  // the server closed the connection
};

// Reads on into `got`, at most `bytesPerSecond` (0: as fast as it comes),
// until the body is whole, the server closes, `stopAfter` body bytes have
// come, or nothing arrives for 20 s. A HEAD's answer has no body.
void ReadOn(RawConnection& connection, Received& got, double bytesPerSecond = 0,
            uint64_t stopAfter = UINT64_MAX, bool head = false) {
  const auto start = Clock::now();
  const uint64_t startBytes = got.bodyBytes;
  std::vector<char> buffer(64 * 1024);
  while (got.bodyBytes < got.length && got.bodyBytes < stopAfter && !got.closed) {
    if (bytesPerSecond > 0) {
      const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
      if (double(got.bodyBytes - startBytes) > bytesPerSecond * seconds) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        continue;
      }
    }
    pollfd p{connection.Descriptor(), POLLIN, 0};
    if (poll(&p, 1, 20000) <= 0) break;
    // The head byte by byte, so that no body byte is taken for it.
    const size_t want = got.length == UINT64_MAX ? 1 : buffer.size();
    const ssize_t n = recv(connection.Descriptor(), buffer.data(), want, 0);
    if (n <= 0) {
      got.closed = true;
      break;
    }
    if (got.length != UINT64_MAX) {
      got.bodyBytes += uint64_t(n);
      continue;
    }
    got.head.push_back(buffer[0]);
    if (got.head.size() >= 4 && got.head.compare(got.head.size() - 4, 4, "\r\n\r\n") == 0) {
      const size_t mark = got.head.find("Content-Length: ");
      got.length = head || mark == std::string::npos ? 0 : std::stoull(got.head.substr(mark + 16));
    }
  }
}

// A connection with a small receive buffer, so that the server's writes
// stall soon after the client stops reading.
std::unique_ptr<RawConnection> SmallWindowConnection(int port) {
  auto connection = std::make_unique<RawConnection>(port);
  const int bytes = 64 * 1024;
  setsockopt(connection->Descriptor(), SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
  return connection;
}

class BigFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    root = dir.File("web");
    ASSERT_EQ(mkdir(root.c_str(), 0755), 0);
    // Sparse: a gibibyte of zeros that takes no disk. Named so that it would
    // be gzipped were it small.
    ASSERT_EQ(truncate(Made(root + "/big.data").c_str(), off_t(kGiB)), 0);
    ASSERT_EQ(truncate(Made(root + "/medium.data").c_str(), off_t(48 << 20)), 0);
    ASSERT_EQ(mkfifo((root + "/pipe.js").c_str(), 0644), 0);
  }

  static std::string Made(const std::string& path) {
    std::ofstream{path};
    return path;
  }

  void Start(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = ServeArgs(dir.path);
    args.insert(args.end(), {"--web-root", root});
    args.insert(args.end(), extra.begin(), extra.end());
    server = std::make_unique<ScoredProcess>(args);
    port = server->WaitUntilListening();
    ASSERT_NE(port, 0) << server->Text();
  }

  Received Request(const std::string& request) {
    RawConnection connection(port);
    EXPECT_TRUE(connection.Send(request));
    Received got;
    ReadOn(connection, got, 0, UINT64_MAX, request.rfind("HEAD", 0) == 0);
    return got;
  }

  TempDir dir;
  std::string root;
  std::unique_ptr<ScoredProcess> server;
  int port = 0;
};

TEST_F(BigFiles, ServedInBoundedMemoryFifosRefusedAndStoppedWhileSending) {
  Start();
  const long startPeak = StatusKiB(server->Pid(), "VmHWM");
  ASSERT_GT(startPeak, 0);

  // Neither a FIFO, nor a HEAD or a revalidation of the big file, reads
  // anything: each is answered at once, and more of them than the server
  // has threads to wait on.
  const std::string etag = [&] {
    const Received head = Request("HEAD /play/big.data HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n");
    const size_t at = head.head.find("ETag: ");
    return at == std::string::npos ? std::string() : head.head.substr(at + 6, head.head.find("\r\n", at) - at - 6);
  }();
  ASSERT_FALSE(etag.empty());
  struct Case {
    const char* what;
    std::string request;
    const char* status;
    std::string length;
  };
  const std::vector<Case> cases = {
      {"a FIFO", "GET /play/pipe.js HTTP/1.1\r\nHost: h\r\n\r\n", "404", ""},
      {"a FIFO's head", "HEAD /play/pipe.js HTTP/1.1\r\nHost: h\r\n\r\n", "404", ""},
      {"the big file's head", "HEAD /play/big.data HTTP/1.1\r\nHost: h\r\nAccept-Encoding: gzip\r\n\r\n",
       "200", std::to_string(kGiB)},
      {"the big file unchanged",
       "GET /play/big.data HTTP/1.1\r\nHost: h\r\nIf-None-Match: " + etag + "\r\n\r\n", "304", ""},
  };
  for (int round = 0; round < 20; ++round) {
    for (const Case& c : cases) {
      const Received got = Request(c.request);
      ASSERT_EQ(got.head.substr(0, 12), std::string("HTTP/1.1 ") + c.status) << c.what << ": " << got.head;
      if (!c.length.empty()) {
        EXPECT_NE(got.head.find("Content-Length: " + c.length + "\r\n"), std::string::npos) << got.head;
        EXPECT_EQ(got.head.find("Content-Encoding"), std::string::npos) << got.head;
      }
    }
  }

  // The whole gibibyte. Reading the file whole for an answer would take a
  // gibibyte more.
  const std::string get = "GET /play/big.data HTTP/1.1\r\nHost: h\r\nAccept-Encoding: gzip\r\n\r\n";
  RawConnection whole(port);
  ASSERT_TRUE(whole.Send(get));
  Received got;
  ReadOn(whole, got);
  EXPECT_EQ(got.bodyBytes, kGiB) << got.head;
  const long peak = StatusKiB(server->Pid(), "VmHWM");
  EXPECT_LT(peak - startPeak, 128 * 1024) << "peak resident KiB " << startPeak << " at start, " << peak << " after";

  // SIGTERM while three clients take big answers slowly: the server gives
  // them 1 s; one still running 5 s after the signal is stuck (Wait answers -1).
  std::vector<std::unique_ptr<RawConnection>> slow;
  for (int i = 0; i < 3; ++i) {
    slow.push_back(SmallWindowConnection(port));
    ASSERT_TRUE(slow.back()->Send(get));
    Received started;
    ReadOn(*slow.back(), started, 0, 1);
    ASSERT_GE(started.bodyBytes, 1u) << started.head;
  }
  server->Signal(SIGTERM);
  EXPECT_EQ(server->Wait(5000), 0) << server->Text();
}

TEST_F(BigFiles, ASlowReaderGetsTheWholeAnswerAndOneThatStopsIsGivenUp) {
  constexpr int kWriteSeconds = 2;
  Start({"--write-timeout", std::to_string(kWriteSeconds)});
  const uint64_t size = 48 << 20;
  const int idleDescriptors = server->OpenDescriptors();

  // 6 MiB/s: the answer takes about 8 s, four times the write deadline, and
  // comes whole because the client never stops taking it.
  const auto start = Clock::now();
  auto paced = SmallWindowConnection(port);
  ASSERT_TRUE(paced->Send(GetRequest("/play/medium.data")));
  Received slowly;
  ReadOn(*paced, slowly, 6 << 20);
  EXPECT_EQ(slowly.bodyBytes, size) << slowly.head;
  EXPECT_GT(std::chrono::duration<double>(Clock::now() - start).count(), 2 * kWriteSeconds);
  paced.reset();

  // A client that takes a little and stops: the server gives up on it once
  // nothing has been taken for the deadline, closing the connection and the
  // file, though nothing ever ends the request from this side.
  auto stopped = SmallWindowConnection(port);
  ASSERT_TRUE(stopped->Send(GetRequest("/play/medium.data")));
  Received rest;
  ReadOn(*stopped, rest, 0, 1);
  ASSERT_GE(rest.bodyBytes, 1u) << rest.head;
  const auto deadline = Clock::now() + std::chrono::seconds(60);
  while (server->OpenDescriptors() > idleDescriptors && Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(server->OpenDescriptors(), idleDescriptors) << "the stalled answer was never given up";
  ReadOn(*stopped, rest);
  EXPECT_TRUE(rest.closed);
  EXPECT_LT(rest.bodyBytes, size - 1);

  // Others are served as before.
  EXPECT_EQ(HttpGet(port, RankTarget(1)).status, 200);
  server->Signal(SIGTERM);
  EXPECT_EQ(server->Wait(), 0) << server->Text();
}

}  // namespace
