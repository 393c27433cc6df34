#pragma once
// The online score server client: score submissions and rank queries, each on
// a short-lived background thread of its own.

#include <atomic>
#include <cstdint>
#include <string>

extern std::atomic<int32_t> rankPercent;  // 100 at start
extern std::atomic<bool> rankPending;     // a rank query's answer is awaited
// A rank thread stores rankPercent before it clears rankPending (release);
// read rankPercent only after reading rankPending as clear (acquire).

struct SubmitScoreRecord {
  int32_t score;
  std::string name;
  // Taken from the environment on the starting thread when left empty.
  std::string server = {};
  std::string answerFolder = {};
};

// Starts a detached thread that owns and frees the record.
void StartScoreSubmission(SubmitScoreRecord* record);
void SubmitScoreThread(SubmitScoreRecord* record);

// Rank threads under way at once, however many queries are started.
constexpr int32_t kMaxRankThreads = 2;

// Sets rankPending and makes this query the newest one: only the newest
// query's answer is stored and clears rankPending. Starts a detached rank
// thread unless kMaxRankThreads are under way; one of those takes the query
// on when it is done with its own.
void StartRankQuery(int32_t score);
// A rank thread: asks the server for the newest query not yet taken on, and
// again while newer ones arrive.
void RankQueryThread();

// Threads still under way, for tests.
int32_t SubmissionThreadsUnderWay();
int32_t RankThreadsUnderWay();
// Back to the start values; answers of queries already under way are ignored.
void ResetScoreClient();
