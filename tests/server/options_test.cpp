/*
 * Checks ParseCommandLine: its defaults with no arguments, every option in both the "--name value"
 * and "--name=value" forms, and refusal of bad arguments, which is reported by a non-empty `error`
 * string rather than an exception. Also checks DefaultDatabasePath's choice among a service state
 * folder, an XDG data folder and the home folder.
 */
#include "server/options.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLine, DefaultsMeetTheGamesDefaultServer) {
  // An empty argument list must parse without error and give every default below.
  const ParsedCommandLine parsed = ParseCommandLine({});
  ASSERT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.line.server.address, "127.0.0.1");
  EXPECT_EQ(parsed.line.server.port, 8765);
  // Rate limiting is on unless an option turns it off.
  EXPECT_TRUE(parsed.line.server.rateLimit.Enabled());
  EXPECT_EQ(parsed.line.databasePath, "");
  EXPECT_FALSE(parsed.line.server.logRequests);
  EXPECT_FALSE(parsed.line.server.refuseUnverified);
  EXPECT_FALSE(parsed.line.server.noTickets);
  EXPECT_FALSE(parsed.line.server.countUnverified);
  EXPECT_EQ(parsed.line.keyPath, "");
  EXPECT_FALSE(parsed.line.help);
  // The database timeout defaults to 3 seconds.
  EXPECT_EQ(parsed.line.databaseSeconds, 3);
  EXPECT_EQ(parsed.line.server.metricsPort, -1);  // no metrics unless asked for
}

TEST(CommandLine, ReadsEveryOptionInBothForms) {
  // Forms are mixed on purpose, and "--import -" shows that a lone dash is taken as a value, not
  // as an option.
  const ParsedCommandLine parsed =
      ParseCommandLine({"--address", "0.0.0.0", "--port=9000", "--db", "/tmp/s.db",
                        "--rate-limit=3/10", "--threads", "4", "--import", "-", "--log-requests",
                        "--max-connections", "300", "--max-per-address=5",
                        "--request-timeout", "9", "--write-timeout=11", "--db-timeout=7", "--key-file", "/k",
                        "--verify-threads=3", "--refuse-unverified", "--count-unverified", "--no-tickets",
                        "--metrics-address", "[::1]:9765", "--help"});
  ASSERT_EQ(parsed.error, "");
  const CommandLine& line = parsed.line;
  EXPECT_EQ(line.server.address, "0.0.0.0");
  EXPECT_EQ(line.server.port, 9000);
  EXPECT_EQ(line.databasePath, "/tmp/s.db");
  EXPECT_EQ(line.server.rateLimit.count, 3);
  EXPECT_EQ(line.server.rateLimit.seconds, 10);
  EXPECT_EQ(line.server.threads, 4);
  EXPECT_EQ(line.importPath, "-");
  EXPECT_TRUE(line.server.logRequests);
  EXPECT_EQ(line.server.limits.maxConnections, 300);
  EXPECT_EQ(line.server.limits.maxPerAddress, 5);
  EXPECT_EQ(line.server.limits.requestSeconds, 9);
  EXPECT_EQ(line.server.limits.writeSeconds, 11);
  EXPECT_EQ(line.databaseSeconds, 7);
  EXPECT_EQ(line.keyPath, "/k");
  EXPECT_EQ(line.server.verifyThreads, 3);
  EXPECT_TRUE(line.server.refuseUnverified);
  EXPECT_TRUE(line.server.countUnverified);
  EXPECT_TRUE(line.server.noTickets);
  // A bracketed IPv6 host with a port is split into the bare address and the port number.
  EXPECT_EQ(line.server.metricsAddress, "::1");
  EXPECT_EQ(line.server.metricsPort, 9765);
  EXPECT_TRUE(line.help);
}

TEST(CommandLine, RefusesBadArguments) {
  // Covers ports out of range, non-numeric or missing, counts and timeouts of zero or below, an
  // unknown option, a stray positional word, flags given "=yes", empty paths, and a database
  // timeout refused at 0, 0.5 and 601; a metrics address needs a host and a port, and an IPv6 host
  // needs brackets.
  const std::vector<std::vector<std::string>> cases = {
      {"--port", "70000"}, {"--port", "http"}, {"--port"},         {"--threads", "0"},
      {"--rate-limit", "fast"}, {"--db", ""},  {"--verbose"},      {"extra"},
      {"--log-requests=yes"}, {"--max-connections", "0"}, {"--max-per-address", "-1"},
      {"--request-timeout", "0"}, {"--db-timeout", "0"}, {"--db-timeout", "0.5"},
      {"--db-timeout", "601"}, {"--key-file", ""}, {"--verify-threads", "0"},
      {"--count-unverified=yes"}, {"--no-tickets=yes"}, {"--write-timeout", "0"},
      {"--metrics-address", "9765"},
      {"--metrics-address", ":9765"}, {"--metrics-address", "::1:9765"},
      {"--metrics-address", "127.0.0.1:70000"}, {"--metrics-address", "127.0.0.1:"},
  };
  for (const auto& args : cases) {
    // Only checks that some error is reported; the first argument is printed to identify the
    // failing case.
    EXPECT_NE(ParseCommandLine(args).error, "") << args[0];
  }
}

TEST(DefaultDatabasePath, PrefersTheServiceStateFolderThenXdgDataHomeThenHome) {
  // The state folder wins even when the XDG data folder and home are set.
  EXPECT_EQ(DefaultDatabasePath("/data", "/home/p", "/var/lib/brinebash-scored"),
            "/var/lib/brinebash-scored/scores.db");
  // systemd lists several state folders with colons; the first is ours.
  EXPECT_EQ(DefaultDatabasePath(nullptr, nullptr, "/var/lib/a:/var/lib/b"), "/var/lib/a/scores.db");
  EXPECT_EQ(DefaultDatabasePath("/data", "/home/p", nullptr), "/data/brinebash-scored/scores.db");
  // An empty state folder falls through to the next choice, just as a null one does.
  EXPECT_EQ(DefaultDatabasePath("/data", "/home/p", ""), "/data/brinebash-scored/scores.db");
  EXPECT_EQ(DefaultDatabasePath(nullptr, "/home/p", nullptr),
            "/home/p/.local/share/brinebash-scored/scores.db");
  // Relative folders are ignored, as the XDG rules say.
  EXPECT_EQ(DefaultDatabasePath("rel", "/home/p", "state"),
            "/home/p/.local/share/brinebash-scored/scores.db");
  // With nothing usable, the result is an empty path and no folder is made up.
  EXPECT_EQ(DefaultDatabasePath(nullptr, nullptr, nullptr), "");
}

}  // namespace
